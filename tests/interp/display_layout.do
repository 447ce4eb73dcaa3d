* display directives: formats, repeats, commas, justified and centred strings, columns, styles, line ends
display %9.2f 2 2
display _dup(3) "ab"
display _dup(2) _char(65)
display "x" ,, "y"
display "x" , "y"
display %-6s "ab" "|"
display %~7s "ab" "|"
version 6: display "a" _col(5) "b"
display as error "oops"
display as text "a" as result "b"
display "a" _continue
display "b"
display _newline(2) "z"
display = 2+2
display "{hi}"
version 6: display "{hi}"
display _asis "{hi}"
display _quote "q" _quote
di_g "not shown"
set di_g on
di_g "shown"
quietly version 2: display 1
