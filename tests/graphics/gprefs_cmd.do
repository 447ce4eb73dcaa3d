* gprefs: the screen table and the scheme tables with their stored results, every refusal of set, reset and query, and changes that the next query shows
gprefs query window
return list
gprefs query
gprefs reset custom1
gprefs query custom1
return list
capture noisily gprefs set window xsize 0.49
display _rc
capture noisily gprefs set window xsize abc
display _rc
gprefs set window scheme White
capture noisily gprefs set window scheme whit
display _rc
gprefs set window fontface "Liberation Serif"
capture noisily gprefs set window fontface Arial
display _rc
capture noisily gprefs set window usegphsize maybe
display _rc
capture noisily gprefs set window bogus 1
display _rc
gprefs set custom2 pen3_color 300 -1 7
capture noisily gprefs set custom2 pen1_color 1 x 3
display _rc
capture noisily gprefs set custom2 pen1_color 1 2
display _rc
capture noisily gprefs set custom2 symmag_X 5
display _rc
capture noisily gprefs set window update
display "update " _rc
display _rc
gprefs query custom2
gprefs query window
capture noisily gprefs
display _rc
capture noisily gprefs frob
display _rc
capture noisily gprefs reset blackbg
display _rc
capture noisily gprefs query nosuch
display _rc
capture noisily gprefs set printer scheme whitebg
display _rc
gprefs set window xsize 20
gprefs set window xsize 0.5
gprefs set window ysize 20
gprefs set window fontface "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"
gprefs set window displaythick on
gprefs set custom3 usepens off
gprefs set custom3 pen9_thick 4
gprefs set custom3 symmag_x 150
gprefs query window
gprefs query custom3
gprefs reset window
gprefs query window
gprefs set window xsize 7.5
