*! version 1.0.0  01jan2026
*!	a tab	and another
* not a version line
*
*! a version line that is longer than eighty characters, so that it is printed in two pieces
program foo
  display "foo runs"
end
