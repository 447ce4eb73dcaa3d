* _parse comma, expand and combop: splitting at the top-level comma, groups with their own and common options, global parts, and errors
program define pc
  local x a b, c(d)
  _parse comma lhs rhs : x
  display `"[`lhs'] [`rhs']"'
  local x `"f(a,b) "c,d""'
  _parse comma lhs rhs : x
  display `"[`lhs'] [`rhs']"'
  local x "   "
  local lhs keep
  _parse comma lhs rhs : x
  display `"[`lhs'] [`rhs']"'
end
pc
program define pe
  local x (a b, x) (c d, y) if w>1, z
  _parse expand s g : x
  display `"[`s_1'] [`s_2'] [`s_n'] [`g_if'] [`g_in'] [`g_op']"'
  _parse combop out : s g
  display `"[`out']"'
  _parse combop out : s g, drop
  display `"[`out'] [`s_1'] [`s_n'] [`g_if']"'
  local x (a b, x c(1) c) || d, e nox
  _parse expand s g : x, common(X C())
  display `"[`s_1'] [`s_2'] [`s_n'] [`g_op']"'
  local x (a) in 1/2 [aw=1], o
  _parse expand s g : x, gweight
  display `"[`s_1'] [`s_n'] [`g_in'] [`g_wt'] [`g_op']"'
  _parse combop out : s g, gweight
  display `"[`out']"'
  local x a b, c
  _parse expand s g : x
  _parse combop out : s g
  display `"[`out']"'
  local x
  _parse expand s g : x
  display `"[`s_n']"'
  foreach t in "(a) if 1 if 2" "(a) in 1 in 2" "(a b" "a, b , , c" "(a) if" "(a) [w=1]" {
    local x `t'
    capture noisily _parse expand t g : x
    display _rc `" [`t_1'] [`t_n']"'
  }
  local x `""a"'
  capture noisily _parse expand q g : x
  display _rc `" [`q_1'] [`q_n']"'
  capture noisily _parse combop out : u g
  display _rc
  local u_n abc
  capture noisily _parse combop out : u g
  display _rc
  capture noisily _parse bogus
  display _rc
  capture noisily _parse comma a b x
  display _rc
  local list
  forvalues i = 1/201 {
    local list `list' o`i'
  }
  capture noisily _parse expand s g : x, common(`list')
  display _rc
  capture noisily _parse expand s g : x, common(aBc)
  display _rc
  capture noisily _parse expand thisstubiswaytoolongforastubx g : x
  display _rc
end
pe
