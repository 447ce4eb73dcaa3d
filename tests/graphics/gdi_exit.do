* a graph left open at exit gets its end record and the end of output
set graphics off
gdi init 6 4 255 255 255
gdi point 1 1
