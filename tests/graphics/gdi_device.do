* in batch mode the screen device draws into the off-screen window's back buffer (the current point and the text box follow what it drew): dashed lines, polygons, value texts, sleeps and updates without a word, and gprefs update replays the finished graph
set obs 3
generate x = _n
generate y = _n * 2
serset create x y
local ss = r(id)
gdi init 6 4 255 255 255
gdi linedash = 0.3 0.2
gdi penchange
gdi line 0 0 4 3
gdi rlineto 1 0
display "`gdi(xcur)' `gdi(ycur)'"
gdi scatterline `ss' 1 2
gdi polybegin
gdi moveto 1 1
gdi lineto 2 1
gdi lineto 2 2
gdi polyend
gdi textrgb = 0 0 0
gdi textchange
gdi scattervalue `ss' 1 2 2 %4.1f
display "`gdi(xcur)' `gdi(ycur)'"
display `gdi(x1text)' > `gdi(x0text)' & `gdi(y1text)' > `gdi(y0text)'
gdi sleep 5
gdi update
gdi end
display _rc
gprefs set window update
display _rc
display "[`gdi(topwindow)']"
gdi init 6 4 0 0 0
gdi line 0 0 1 1
gdi end
gprefs set window update
display _rc
