* discard closes every graph window, the one still being drawn too, so that a translate of the Graph window then fails as with no graph drawn yet (the bitmap converters find no graph, the metafile ones no Graph window); the next graph opens a window anew
program define try
  capture noisily `0'
  display "r(" _rc ")"
end
gdi init 6 4 255 255 255
gdi line 0 0 1 1
gdi end
display "[`gdi(topwindow)']"
try translate @Graph a.png
discard
display "[`gdi(topwindow)']"
try translate @Graph b.png
try translate @Graph b.wmf
gdi init 6 4 255 255 255
gdi line 0 0 1 1
discard
display "[`gdi(topwindow)']"
try translate @Graph c.png
try gdi line 0 0 1 1
gdi init 6 4 255 255 255
gdi end
try translate @Graph d.png
