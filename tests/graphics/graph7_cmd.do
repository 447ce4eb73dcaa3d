* the older graph command: the page size range, weights, saving() refused under by, an existing file kept, a failing style leaving no new file, by() groups not sorted, the remembered arguments of graph, plot's two paths and graph gone from version 8
capture erase a.gph
drop _all
input y x g w
1 1 1 1
2 2 1 1
3 3 2 1
4 4 2 1
end
* page sizes: .5 and 20 pass to the style, beyond them 198
foreach o in "xsize(.49)" "xsize(.5)" "xsize(20) ysize(.5)" "ysize(21)" "xsize(.)" "ysize(0.4999)" {
  capture noisily graph7 y x, `o'
  display "`o': " _rc
}
capture noisily gr7 y x, xs(3)
display _rc
* weights: aweights, fweights and iweights; pweights refused by the parse
foreach wt in pw aw fw iw {
  capture noisily graph7 y x [`wt'=w]
  display "`wt': " _rc
}
* the style switches are read, one variable alone is the histogram
capture noisily graph7 y, bar
display _rc
capture noisily graph7 y
display _rc
* saving(): a failing style leaves no file behind, an existing file is 602, with replace and a failing style it stays as it was
capture noisily graph7 y x, saving(a) jitter(31)
display _rc
capture confirm file a.gph
display _rc
file open fh using a.gph, write
file write fh "old" _n
file close fh
capture noisily graph7 y x, saving(a)
display _rc
capture noisily graph7 y x, saving(a, replace) jitter(31)
display _rc
type a.gph
* by() groups: a missing value followed by a non-missing one is not sorted; trailing missing values are left out
replace g = . in 2
capture noisily graph7 y x, by(g)
display _rc
replace g = 2 in 2
replace g = . in 3/4
capture noisily graph7 y x, by(g) oneway
display _rc
capture noisily graph7 y x, by(frob)
display _rc
replace g = 2 in 3/4
sort g
* version 7: graph is the older command, remembered when typed alone; saving() refused under the by prefix
version 7
capture noisily graph y x, xsize(.49)
display _rc
capture noisily graph
display _rc
capture noisily by g: graph y x, saving(a)
display _rc
* plot: the text plot while the plot setting is on, the graph when it is off
capture noisily plot y x, xsize(.49)
display _rc
set plot off
capture noisily plot y x, xsize(.49)
display _rc
set plot on
version 8
capture noisily graph y x
display _rc
