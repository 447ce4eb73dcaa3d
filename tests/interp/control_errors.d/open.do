display "before"
if 1 {
  display "inside"
