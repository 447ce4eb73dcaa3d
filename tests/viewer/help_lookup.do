* help lookup: the .nvhlp/.hlp choice, topic names, not-found messages, redirects, alias files, HELPCHK and _findhlpalias
global S_ADO "help_lookup.hf;BASE"
set loghelp on
chelp foo
man foo
chelp bar
chelp
chelp Set Memory
chelp nosuch
display _rc
chelp r(601)
HELPCHK foo
display _rc
capture noisily HELPCHK nosuch
display _rc
* redirects: three are followed, the fourth is not found
chelp r1
chelp q1
* alias files: olsx does not match ols, the first matching line wins, a tab separates
chelp ols
chelp otab
capture noisily _findhlpalias ols
display _rc " [" r(name) "]"
capture noisily _findhlpalias nosuch
display _rc " [" r(name) "]"
capture noisily _findhlpalias oops
display _rc
capture noisily _findhlpalias a b
display _rc
capture noisily _findhlpalias
display _rc
