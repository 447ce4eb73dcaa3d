* file classwrite writes the value of the class object a reference names: the profiler's object is an instance of class null, and after discard there is none
set profiling on
file open h using out.txt, write text replace
file classwrite h __profile
file write h _n
file classwrite h .__profile
file close h
file open h using out.txt, read text
file read h line
display "`line'"
file read h line
display "`line'"
file close h
discard
file open h using out.txt, write text replace
capture noisily file classwrite h __profile
display _rc
capture noisily file classwrite h
display _rc
file close h
set profiling off
