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
.arr = {1, 2}
.c1 = .arr._clone1
.c2 = .arr.copy
.e.ref = .arr[1].ref
.e = 5
display "`.arr[1]' `.c1[1]' `.c2[1]'"
.r.ref = .o.ref
.o.x = 12
display "`.r.x'"
class free _all
* macro expansion and expressions
.m = .pt.new
.dd = .double.new
display "[`.dd'] [`.m.v']"
debug class, summary
local before = r(N)
display "[`.m']"
debug class, summary
display r(N) == `before'
set dp comma
.fl = 1.5
display "`.fl'"
set dp period
display "[`.nothere'] line run"
display cls(".m.x") " [" scls(".m.s") "] " cls(".nope") " [" scls(".nope") "]"
local t
forvalues i = 1/25 {
  local t `t'abcdefghij
}
.long = "`t'"
display strlen(scls(".long"))
drop _all
set obs 2
generate y = 1
replace y = cls(".m.x") + 1 if cls(".m.x") + 1 == 8
display y[1] " " y[2]
* a member program run from an expression compiles expressions of its own
set obs 3
replace y = _n
replace y = cls(".m.calc") + y if y + cls(".m.calc") > 43
display y[1] " " y[2] " " y[3]
display cls(".m.calc") + 1
* context inside member programs, and a program that calls itself
.x = 99
capture noisily .m.ctx
display _rc " `.m.classname' `.x'"
capture noisily .m.loop
display _rc " `.m.x' `.m.classname'"
.x = 98
display "`.x'"
* logging and undo
.g = .holder.new
class set logging allon
.g.x = 1
display "`.g.__LOG.arrnels' [`.g.__LOG[1]']"
class set logging on
.g.x = 2
program define logtwice
  .g.x = 3
end
logtwice
display "`.g.__LOG.arrnels' `.g._loglevel'"
capture .abcdefghijabcdefghijabcdefghijabc.x = 1
display "`.g.__LOG.arrnels'"
capture noisily class set logging
display _rc " `.g._loglevel'"
capture noisily class set logging maybe
display _rc
class set logging off
.g.__LOG.Arrpush "<BeginCmd>"
.g.__LOG.Arrpush "a"
.g.__LOG.Arrpush "b"
.g.__LOG.Arrpush "<EndCmd>"
display "`.g.__LOG.arrnels'"
.g._undoLOG
display "`.g.__LOG.arrnels'"
capture noisily class undo
display _rc
* key references
display "`.m.v[5]._lref' `.m.v.objkey'"
.`.m.v[5]._lref' = 3
display "`.m.v[5]' `.m.v.arrnels'"
display "`.`.m.objkey'.x'"
.m.Declare double z = 2
display "`r(name)' `r(key)' `.m.z'"
.m.v[2] = "two"
display "`.m.v.arrnels' [`.m.v[2]']"
.m.v[2].Arrdropel
display "[`.m.v[2]']"
