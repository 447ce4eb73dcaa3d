if "`m'" == "a" {
  display "block a"
}
else if "`m'" == "b" {
  display "block b"
}
else if "`m'" == "c" {
  display "block c"
}
else {
  display "block other"
}
if "`m'" == "a" display "line a"
else if "`m'" == "b" display "line b"
else if "`m'" == "c" display "line c"
else display "line other"
