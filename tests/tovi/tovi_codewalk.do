* code with jumps, literals, locals and pointers loads from its .to file
tovi real scalar lsum(real scalar n, | real scalar step) {
  real scalar i, s
  string scalar t
  pointer(real scalar) scalar p
  if (step == .) step = 1
  s = 0
  for (i = 1; i <= n; i = i + step) {
    s = s + i * 0.5
  }
  while (s > 100) s = s - 100
  p = &s
  t = "done"
  if (t == "done") return(*p)
  else return(-1)
}
tovi lsum(10)
tovi lsum(10, 2)
tovi lsum(400)
tovi_tosave lsum()
tovi_clear
tovi lsum(10)
tovi lsum(10, 2)
tovi lsum(400)
tovi_describe, all
* compiled without the optimizer the code opens with a jump to its prologue
set tovioptimize off
tovi real scalar lsum2(real scalar n, | real scalar step) {
  real scalar i, s
  if (step == .) step = 1
  s = 0
  for (i = 1; i <= n; i = i + step) s = s + i
  return(s)
}
tovi lsum2(10, 3)
tovi_tosave lsum2()
tovi_clear
tovi lsum2(10, 3)
set tovioptimize on
