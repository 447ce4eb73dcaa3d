* class toplevel lists the top-level names (class types left out on request, periods on request); class inspect describes an object in r() and reports a name that does not exist; class inspect class prints a class type or an instance with its members, long strings cut
class pt { double x = 5
string s = "fourteen chars"
string t = "short"
array v = {1, 2, 3}
}
.o = .pt.new
.o.Declare double dz = 3
.d = 1
class toplevel
display "`r(list)'"
class toplevel, noclasstype
display "`r(list)'"
class toplevel, noclasstype dots
display "`r(list)'"
class inspect o.x
display "`r(type)' `r(value)' `r(typecode)'"
class inspect o.v
display "`r(type)' `r(nels)' `r(keys_per_node)'"
capture noisily class inspect nosuch
display _rc
class inspect classtype pt
capture noisily class inspect class d
display _rc
class inspect class pt
class inspect class o
* file classwrite writes a number's value text of width 63
file open h using cw.txt, write text replace
file classwrite h .o.x
file close h
file open h using cw.txt, read text
file read h line
display "[`line']"
file close h
