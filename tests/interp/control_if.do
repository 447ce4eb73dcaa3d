* if and else in the one-line and block forms; a failing line ends its block
if 1 display "a"
else display "b"
if 0 display "a"
else display "b"
if 0 {
  this line ((( is never run
}
version 7
if 1 {display 1}
version 10
if 1 {
  display 1
  foo
  display 2
}
