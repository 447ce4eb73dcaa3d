* dot lines: assignment makes, copies and shares objects, refuses a plain assignment of a reference, checks types and classes, and a declaration never replaces an existing name; member calls reach the built-in member functions, the creators and member programs, and names, classes and creators that do not exist say so
global S_ADO "class_dot.dir"
.a = 5
display "`.a'"
.string s = "x"
display "`.s'"
.b = 3
.c.ref = .b.ref
.b = 4
display "`.c'"
.d = .b
.b = 9
display "`.d' `.c'"
.e : .b.ref
.b = 10
display "`.e'"
.f = 1
capture noisily .f = .b.ref
display _rc " `.f'"
.arr = {1, "two", "three"}
.arr[3] = 1
display "`.arr[3]'"
.o = .pt.new
capture noisily .o.x = "t"
display _rc " `.o.x'"
.h = .holder.new
capture noisily .h.m = .pt2.new
display _rc
capture noisily class new double a
display _rc " `.a'"
class new double nn = 4
display "`.nn'"
class modify nn = 6
display "`.nn'"
capture noisily class modify nosuch = 1
display _rc
class free _all
.o = .pt.new
.q = .pt2.new
foreach m in classname isa objtype x.isa _typecode "isofclass pt" "isofclass pt2" v.arrnels {
  display "`m': `.o.`m''"
}
display "`.q.isofclass pt' `.q.objtype'"
display "`.o.uname' `.o.objkey'"
capture noisily .z = .o.x.classname
display _rc
.o.v.Arrpush "a"
display "`.o.v.arrnels' `.o.v.arrindexof "a"'"
capture noisily .o.v.Arrpush "a" b
display _rc " `.o.v.arrnels'"
display "`.o.ref_n' `.o.ref_n + 2' `.o.ref_n - 2' `.o.ref_n'"
display "`.o.ref_n + 2147483647' `.o.ref_n'"
capture noisily .o.nosuch
display _rc
.o.draw 1 2
.p = .o.copy
display "copied `.o.objkey' `.o.uname'"
.p2 = .o._clone
.o.x = 11
.n = .o.new
display "`.n.x' `.o.x' `.p.x'"
capture noisily .pp = .nosuchclass.new
display _rc
capture noisily .qq = .nosuch.frob
display _rc
capture noisily .qq = .pt.frob
display _rc
.r.ref = .o.ref
.o.x = 12
display "`.r.x'"
