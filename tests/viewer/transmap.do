* transmap: query and define of the extension mappings, slot reuse, chained mappings, the full table, long extensions refused and the word errors
transmap query hlp
display "`r(suffix)'"
transmap query .nvhlp
transmap define .abc qtag
transmap query abc
display "`r(suffix)'"
transmap define abc
transmap query abc
display "`r(suffix)'"
transmap query
transmap define hlp
transmap define xyz txt
transmap define nvhlp zzz
transmap query
transmap define abc log
transmap define log txt
transmap query
capture noisily transmap define abcdefghijabcdefghijabcdefghijabc qtag
display _rc
capture noisily transmap define a abcdefghijabcdefghijabcdefghijabc
display _rc
transmap define abcdefghijabcdefghijabcdefghijab qtag
transmap query abcdefghijabcdefghijabcdefghijab
transmap define e5 q
transmap define e6 q
transmap define e7 q
transmap define e8 q
transmap define e9 q
capture noisily transmap define e10 q
display _rc
transmap define e6 r
transmap query
foreach e in nvhlp xyz abc log abcdefghijabcdefghijabcdefghijab e5 e6 e7 e8 e9 {
  transmap define `e'
}
capture noisily transmap query
display _rc
capture noisily transmap
display _rc
capture noisily transmap bogus
display _rc
capture noisily transmap define
display _rc
capture noisily transmap q
display _rc
