* command lines run from Tovi: blank texts running nothing, return codes handed back or made a failure, output hidden and the threshold put back, macros left unexpanded when asked, a failing expansion leaving its text empty, over-long texts refused before anything runs, nested Tovi statements, and functions redefined by a command found anew
drop _all
set obs 3
generate x = _n
global g hello
tovi _nuvra("   "), _nuvra(""), strlen(nv_macroexpand("  ")), _nuvra("* only a comment")
tovi _nuvra("foo")
tovi _nuvra("foo", 1)
tovi _nuvra("display 1 + 1", 1), _nuvra("display 2 + 2", 0)
display "shown after a hidden command"
capture noisily tovi nuvra("foo")
capture noisily tovi nuvra("foo", 1)
tovi nuvra(`"display "[\$g]""'); nuvra(`"display "[\$g]""', 0, 1); nuvra(`"display "[\$g]""', 0, 0)
tovi nv_macroexpand("a \$g b"); nv_macroexpand("   x\$g"); s = "old"; _nv_macroexpand(s, "y \$g"); s
global loop "\$loop"
tovi s = "old"; _nv_macroexpand(s, "\$loop"); s == "", rows(s), cols(s)
capture noisily tovi nv_macroexpand("\$loop")
tovi _nuvra(`"display "\$loop""')
capture noisily tovi _nuvra(165216 * "x")
capture noisily tovi nv_macroexpand(165216 * "y")
tovi _nuvra(165210 * " " + "display 7")
capture noisily tovi _nuvra(1)
capture noisily tovi _nuvra(("a", "b"))
capture noisily tovi _nuvra("display 1", "1")
capture noisily tovi _nuvra("display 1", 0, (1, 1))
capture noisily tovi _nv_macroexpand(s, 1)
tovi y = _nuvra("display 1"); y
set more on
tovi _nuvra("display 3", 1)
display c(more)
tovi _nuvra("set more off", 1)
display c(more)
tovi _nuvra("set more on", 1)
display c(more)
tovi function setgx() {
  nuvra("tovi gx = 5")
}
tovi setgx(); gx
tovi real scalar f9() return(1)
tovi real scalar h() return(f9())
tovi real scalar g() {
  a = h()
  c = _nuvra("tovi_drop f9()")
  d = _nuvra("tovi real scalar f9() return(2)")
  return(a * 100 + c * 10 + d + h())
}
tovi g()
tovi real scalar k() {
  a = h()
  c = _nuvra("tovi_drop f9()")
  return(a * 10 + c + h())
}
capture noisily tovi k()
tovi real scalar f9() return(3)
tovi h()
