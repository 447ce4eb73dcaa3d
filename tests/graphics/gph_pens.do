* gph pages draw in the scheme's pens with graphics display on (the default in batch mode): pens 1-9 each fill a box in their colours on the scheme's background, in the window's PNG for the black and the white background schemes (the check reads the pictures)
program define pens
  version 7
  gph open
  forvalues p = 1/9 {
    gph pen `p'
    gph box `=`p' * 2000' 1000 `=`p' * 2000 + 1000' 31000 4
  }
  gph close
end
pens
translate @Graph black.png
gprefs set window scheme White
pens
translate @Graph white.png
