* single linkage reads byte, int, long and float variables as the same values stored as doubles: pointers, levels, order and heights agree exactly
set obs 60
generate byte b = mod(_n * 7, 11)
generate int i = mod(_n * 13, 17) - 8
generate long l = mod(_n * 31, 23) * 1000
generate float f = mod(_n * 19, 29) / 4
generate double db = b
generate double di = i
generate double dl = l
generate double df = f
program define same
  args measure
  _cluster b i l f, `measure' single idvar(id1) ordvar(o1) hgtvar(h1) pivar(p1) lamvar(m1)
  _cluster db di dl df, `measure' single idvar(id2) ordvar(o2) hgtvar(h2) pivar(p2) lamvar(m2)
  quietly count if o1 != o2 | h1 != h2 | p1 != p2 | m1 != m2
  display "`measure': " r(N) " differ, first joins " p1[1] " at " m1[1]
  drop id1 o1 h1 p1 m1 id2 o2 h2 p2 m2
end
foreach m in L2 L1 Linfinity Canberra correlation Jaccard {
  same `m'
}
