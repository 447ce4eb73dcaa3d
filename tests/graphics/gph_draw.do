* gph drawing: rows and columns mapped onto the page (1/102 margins across, 1/101 at the top), pens, shadings 0-4 as fill patterns 0 1 2 8 9, arc angles, texts by cell and alignment, cleared boxes keeping the pen, and variables whose 0 values are skipped; the recording device's trace shows each operation
program define draw
  version 7
  gph open, xsize(6) ysize(4)
  gph line 0 0 23063 32000
  gph pen 3
  gph font 500 300
  gph text 1000 16000 0 -1 left
  gph text 1000 16000 1 1 up right
  gph text 1000 16000 7 9 kept
  forvalues s = 0/4 {
    gph box 100 100 200 200 `s'
  }
  gph arc 1000 1000 500 0 32767 1
  gph arc 1000 1000 500 8192 16384 7
  gph clear 0 0 500 500
  gph point 300 300 100 2
  gph vpoint y x
  gph vline y x
  gph vseg y x x y in 3/4
  gph vtext y x s in 1
  gph close
end
set graphics off
drop _all
input y x str4 s
10000 100 "a"
0 200 "b"
30000 300 "c"
.4 400 "d"
20000 32000 "e"
end
draw
display r(N)
type trace.txt
