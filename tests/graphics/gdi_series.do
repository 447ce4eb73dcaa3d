* the series subcommands over sersets: connect types and gaps, truncated positions, value texts and formats, labels from a class object, sized markers, the point cloud record, jitter from the seed register, and the serset current before is current again
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
global S_ADO "gdi_series.dir"
set graphics off
set obs 5
generate x = cond(_n == 1, 0, 10)
generate y = cond(_n <= 2, 0, 10)
replace y = . in 3
replace x = 2 in 5
replace y = 20 in 5
generate str3 s = "ab" + string(_n)
generate w = cond(_n == 2, -1, 4)
generate v = 3 in 1
replace v = -2 in 2
replace v = .a in 4
replace v = 7.25 in 5
serset create x y s w v
local ss = r(id)
serset create y x
serset
display "current " r(id)
gdi init 6 4 255 255 255
* stairstep, a gap that breaks the line, then joined across it
gdi scatterline_connect_type = stairstep
gdi scatterline `ss' 1 2
serset
display "current " r(id)
gdi scatterline_connect_missing = yes
gdi scatterline `ss' 1 2
gdi scatterline_connect_type = stairstep_up
gdi scatterline `ss' 1 2
gdi scatterline_connect_type = ascending
gdi scatterline `ss' 1 2
* truncation against rounding
gdi xbeta = 9.99
gdi point 10 0
gdi scatter `ss' 1 2
gdi xbeta = 1
* texts
gdi scattervalue `ss' 1 2 5
gdi scattervalue `ss' 1 2 3
gdi scattervalue `ss' 1 2 3 %-5s
gdi scattervalue `ss' 1 2 5 %6.2f
try gdi scattervalue `ss' 1 2 5 %q
try gdi scattervalue `ss' 1 2 5 5
try gdi scattervalue `ss' 1 2 5 %9.0g extra
try gdi scattervalue 99 1 2 4
try gdi scattervalue `ss' 1 2 9
.lab = .lbl.new
gdi scatterlabel `ss' 1 1 5 `.lab.objkey'
try gdi scatterlabel `ss' 1 1 5
try gdi scatterlabel `ss' 1 1 5 __key(fffff)
* sized markers (a negative weight is skipped) and the point cloud
gdi symbolsize = 100
gdi scatterweight `ss' 1 1 4 2
try gdi scatterweight `ss' 1 1 4
gdi pointcloud `ss' 0 1 0 0 100.4 100.6
try gdi pointcloud `ss' 0 1 0 0 100 .
* an unknown serset draws nothing
gdi scatter 77 1 2
* jitter: the same seed gives the same stream, the register advances
gdi gm_jitter = 4
gdi xbounds = 0 11
gdi ybounds = 0 11
gdi jitterseed = 12345
gdi scatter `ss' 1 2
local after = "`gdi(jitterseed)'"
gdi jitterseed = 12345
gdi scatter `ss' 1 2
display "`after' `gdi(jitterseed)'"
gdi end
serset
display "current " r(id)
type trace.txt
