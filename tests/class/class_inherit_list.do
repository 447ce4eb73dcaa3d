* an inherit list of 21 names adds no superclass; a class body left open at the end of a do-file ends quietly
class a { double x }
class h { double y }, inherit(a a a a a a a a a a a a a a a a a a a a a)
capture noisily class _dmm h.superclass[1]
display _rc
class h2 { double y }, inherit(a   a)
class _dmm h2.superclass[2]
display r(type)
class z {
  double x
