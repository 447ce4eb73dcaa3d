* version's born() date is read day, month, year: a later release is refused with 9, a bad date with 198
version 9, born(26Jun2007)
version
capture noisily version 9, born(1Jan2010)
display _rc
version 9, born(31Feb2007)
