* the help line printer: long lines split and cut, the end mark, a last line without its end, CR/LF/CR LF/LF CR alike, INCLUDE files and their depth limit
global S_ADO "help_lines.hf;BASE"
set loghelp on
program define wr
  args name
  quietly file open h using "help_lines.hf/`name'", write replace
end
* a 300-character line: its first 246 characters, then characters 255 to 300
wr long.hlp
forvalues i = 1/30 {
  file write h "1234567890"
}
file write h _n "next line" _n
file close h
set linesize 255
chelp long
set linesize 79
* a line beginning with byte 26 ends the text
wr eof.hlp
file write h "before the mark" _n _char(26) "the mark line" _n "not shown" _n
file close h
chelp eof
* a last line without its line end is still printed
wr nonl.hlp
file write h "first" _n "last, without a line end"
file close h
chelp nonl
* the same lines with each of the four line ends
local k 0
foreach eol in "_char(13)" "_char(10)" "_char(13) _char(10)" "_char(10) _char(13)" {
  local ++k
  wr ends`k'.hlp
  file write h "one" `eol' `eol' "two" _tab "three" `eol' "four" `eol'
  file close h
  chelp ends`k'
}
* includes: a quoted name gets .ihlp, a missing file is printed as text
chelp main
* ten nested includes are printed, the INCLUDE line of the eleventh level is text
wr n0.hlp
file write h "level 1" _n "INCLUDE help n1" _n
file close h
forvalues i = 1/11 {
  local j = `i' + 1
  wr n`i'.ihlp
  file write h "level `j'" _n "INCLUDE help n`j'" _n
  file close h
}
chelp n0
