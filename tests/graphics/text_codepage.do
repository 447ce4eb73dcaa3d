* texts with letters past 127 draw in the code page, and everything drawn after them still draws: a gdi page with an accented text between two others and a line after them, and graph7 with an accented variable label, against the same pictures in plain letters (the check compares the PNG files); a text far larger than the picture draws and so does the rest of the graph
program define page
  gdi init 6 4 255 255 255
  gdi textrgb = 0 0 0
  gdi textsize = 30
  gdi textchange
  gdi text 2000 6000 low line before
  gdi text 2000 10000 `0'
  gdi text 2000 14000 high line after
  gdi linergb = 255 0 0
  gdi penchange
  gdi line 0 0 32000 21333
  gdi end
end
page cafe{c e'} accented
translate @Graph accented.png
page cafe? accented
translate @Graph plain.png
page cafe`=char(129)' accented
translate @Graph undefined.png
set obs 5
generate y = _n
generate x = _n * 2
label variable x "caf`=char(233)' x"
graph7 y x
translate @Graph label_accented.png
label variable x "cafe x"
graph7 y x
translate @Graph label_plain.png
gdi init 6 4 255 255 255
gdi textsize = 100000
gdi textchange
gdi text 2000 6000 huge
gdi linergb = 255 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
translate @Graph huge.png
