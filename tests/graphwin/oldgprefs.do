* oldgprefs in batch opens nothing, prints nothing and leaves the settings; its minimum abbreviation is the whole word
gprefs query window
oldgprefs
display _rc
gprefs query window
capture noisily oldgpref
display _rc
