* _parse canonicalize, combine, factor, factordot and expandarg: rewritten option lists, errors that drop the output, and results bounded by the line length
program define rw
  local x x, msize(small) ms(large) mc(red)
  _parse canonicalize out : x, option(MSize)
  display `"[`out'] [`x']"'
  _parse canon out : x, option(MSize) rightmost
  display `"[`out']"'
  local y msize(a) b, msize(c)
  _parse canon out : y, option(MSize) opsin
  display `"[`out']"'
  local z no options here
  _parse canon out : z, option(MSize)
  display `"[`out']"'
  local x a, p1(a) p2(b) p1(d)
  _parse combine out : x
  display `"[`out']"'
  local x x, pstar(2 x) q(1)
  _parse factordot out : x, n(4)
  display `"[`out']"'
  local x x, color(red . blue)
  _parse factor out : x, option(COLor) to(color(X)) n(3)
  display `"[`out']"'
  local x x, color(red ...)
  _parse factor out : x, option(COLor) to(color(X)) n(3)
  display `"[`out']"'
  _parse factordot out2 : out, n(3)
  display `"[`out2']"'
  local x x, col("a b" = c) p2(col(z))
  _parse factor out : x, option(COLor) to(m(X) n(X))
  display `"[`out']"'
  _parse factor out : x, option(COLor) rmquotes
  display `"[`out']"'
  local x a = b ..
  _parse expandarg out : x, option(p) n(4)
  display `"[`out']"'
  local x `""q" ..."'
  _parse expandarg out : x, option(p) n(3)
  display `"[`out']"'
  local out keep
  local x x, p25(a) color(red)
  capture noisily _parse factor out : x, option(COLor) n(20)
  display _rc `" [`out']"'
  local out keep
  local x x, color(red ... blue)
  capture noisily _parse factor out : x, option(COLor)
  display _rc `" [`out']"'
  local out keep
  local x x, pstar(a b)
  capture noisily _parse factordot out : x
  display _rc `" [`out']"'
  local out keep
  local x a .. b
  capture noisily _parse expandarg out : x, option(p)
  display _rc `" [`out']"'
  local out keep
  capture noisily _parse expandarg out : x, option(p) n(4)
  display _rc `" [`out']"'
  foreach o in "option(mSize)" "" "option(COLor) to(color)" {
    local out keep
    capture noisily _parse factor out : x, `o'
    display _rc `" [`out']"'
  }
  capture noisily _parse combine out : x extra
  display _rc
end
rw
program define bounds
  local t X
  forvalues i = 1/239 {
    local t `t'y
  }
  local x "x, color("
  forvalues i = 1/20 {
    local x `x' v`i'
  }
  local x `x')
  _parse factor out : x, option(COLor) to(`t') n(20)
  tokenize `"`out'"'
  display `"[`1'] [`22']"'
  display `"[`21']"'
  local out keep
  local x x, pstar(1 abc)
  capture noisily _parse factordot out : x, n(100000)
  display _rc `" [`out'] [`x']"'
  local v a
  forvalues i = 1/15 {
    local v `v'`v'
  }
  local v `v'`v'`v'...
  local out keep
  capture noisily _parse expandarg out : v, n(20) option(p)
  display _rc `" [`out']"'
end
bounds
