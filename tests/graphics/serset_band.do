* create_xmedians and create_cspline: band medians with weights, logarithms and the ends of the x range; the spline's knots and points; the refusals
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
program define showset
  display "N=" r(N) " k=" r(k) " id=" r(id) " `: serset varnames' `: serset type 1' `: serset format 2'"
  forvalues i = 1/`=r(N)' {
    display "  " serset(1,`i') " " serset(2,`i')
  }
end
set obs 6
generate y = _n * _n
generate x = _n
generate w = 1
* an empty source, then one band over everything
serset create y x if x > 10
serset create_xmedians y x
showset
serset create y x w
serset create_xmedians y x, bands(1)
showset
* two bands; x outside xmin..xmax falls into the end bands
serset 2
serset create_xmedians 1 2, bands(2) xmin(2) xmax(5)
showset
* two equal weights in a band give the mean of their x
drop _all
set obs 4
generate y = 10 * _n
generate x = _n
generate w = 1
replace w = 0 in 3
replace w = -1 in 4
serset create y x w
serset create_xmedians y x w, bands(1)
showset
replace w = . in 3
replace w = 3 in 4
serset create y x w
serset create_xmedians y x w, bands(1)
showset
* logx: xmin at or below 0 leaves no band
serset create y x
local src = r(id)
serset create_xmedians y x, logx xmin(0)
showset
serset `src'
serset create_xmedians y x, logx logy bands(1)
showset
* every x equal: one band
replace x = 5
serset create y x
serset create_xmedians y x
showset
try serset create_xmedians y x, bands(0)
try serset create_xmedians y x, bands(201)
try serset create_xmedians y nosuch
* create_cspline: 2 points as they are, 3 points with n(1) give 5
drop _all
set obs 3
generate y = _n * _n
generate x = _n
serset create y x in 1/2
serset create_cspline y x
showset
serset create y x
serset create_cspline y x, n(1)
showset
* a point with a missing coordinate is left out
replace y = . in 2
serset create y x, omitnothing
serset create_cspline y x, n(1)
showset
try serset create_cspline y x, n(0)
try serset create_cspline y x, n(301)
drop _all
set obs 201
generate y = _n
generate x = _n
serset create y x
serset drop _all
serset create y x
try serset create_cspline y x
serset dir
