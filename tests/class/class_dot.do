* dot lines: assignment makes, copies and shares objects, refuses a plain assignment of a reference, checks types and classes, and a declaration never replaces an existing name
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
