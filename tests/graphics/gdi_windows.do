* graphs drawn in batch mode go silently into off-screen windows, a second unnamed graph reuses the unnamed one, and switching graphics display off closes them all
gdi init 6 4 255 255 255
gdi line 0 0 1 1
gdi textrgb = 0 0 0
gdi textchange
gdi text 1 1 Hello
gdi point 2 2
gdi pieslice 3 3 0.5 0 360
gdi end
display _rc
display "[`gdi(topwindow)']"
gdi init 6 4 0 0 0
gdi end
display "[`gdi(topwindow)']"
gdi init 6 4 0 0 0
gdi end
set graphics off
display "[`gdi(topwindow)']"
