* class definitions: members, defaults and values, redefinition, refused bodies that leave no class behind, classwide and instancespecific lines, inheritance (a class may not inherit itself) and the subcommands
class a { double x }
class _dmm a.x
return list
class a2 { double x = 5 }
class _dmm a2.x
display r(data)
capture noisily class a { double x }
display _rc
capture noisily class { double x }
display _rc
capture noisily class frob
display _rc
capture noisily class b { string }
display _rc
capture noisily class b { double x = "hi" }
display _rc
capture noisily class _dmm b
display _rc
capture noisily class b2 { string s = 5 }
display _rc
class c {
  classwide: double n = 5
  array v = {1, "a", [2+3]}
  instancespecific:
  double y : 4
  * a comment
  array w = {1,,2}
  z = .5
  s = "a" + "b"
}
class _dmm c.v[1]
display r(data)
class _dmm c.v[2]
display r(data)
class _dmm c.v[3]
display r(data)
class _dmm c.classmv[1]
display r(type)
class _dmm c.y
display r(data)
capture noisily class _dmm c.w[2]
display _rc
class _dmm c.w[3]
display r(data)
class _dmm c.z
display r(data)
class _dmm c.s
display r(data)
capture noisily class _dmm c.n
display _rc
capture noisily class c7 { string u = "a}b" }
display _rc
capture noisily class _dmm c7
display _rc
capture noisily class c3 {
  v = {1} x
}
display _rc
capture noisily class c4 { code k }
display _rc
class c5 { d = .double.new }
class _dmm c5.d
display r(data)
capture noisily class c6 {
  double x
  double x
}
display _rc
class nameof c instancemv[1]
display r(name)
capture noisily class nameof c instancemv[0]
display _rc
capture noisily class nameof c instancemv[1]z
display _rc
capture noisily class nameoflocal instancemv[1]
display _rc
capture noisily class nameof nosuch instancemv[1]
display _rc
class d { a m }
class _dmm d.m
display r(type)
class d2 { a }
class _dmm d2.a
display r(type)
capture noisily class e { nosuch m }
display _rc
class f { double y }, inherit(a)
class _dmm f.x
display r(type)
class f2 { double y }, inherit(a a2)
class _dmm f2.superclass[2]
display r(type)
capture noisily class f3 { double y }, inherit(a nosuch)
display _rc
class _dmm f3.superclass[1]
display r(type)
capture noisily class g { double y }, inherit(g)
display _rc
capture noisily class _dmm g
display _rc
class free
display _rc
capture noisily class free nosuch
display _rc
class nuvra display 1
class undo
capture noisily class pgmdir
display _rc
capture noisily class exit
display _rc
capture noisily _cls { free
} x
display _rc
_cls undo
_cls {
  undo
  free
}
display _rc
capture noisily class inspect a
display _rc
