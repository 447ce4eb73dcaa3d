* small functions called directly from a scalar loop give, for every pair of special values (zero and signed zero, missing and extended missing, the largest real magnitudes whose sums and products overflow, the bit pattern of missing written as a number, a number above .z, a subnormal), what the same functions give called through pointers; eleven such functions called in one loop, more than the decoded functions kept, each give their own results; a redefinition tried inside the loop through a nested do-file leaves the function as it was
tovi
real scalar f1(real scalar a, real scalar b) return(a * b - a)
real scalar f2(a, b) return((a & .) + (. & b) * 2)
real scalar f3(a, b) return((a | b) + (a | .z) * 2)
real scalar f4(a, b) return((a > b) + (a >= b) * 2)
real scalar f8(a, b) return((a < b) + (a <= b) * 2)
real colvector f5(numeric scalar a, real rowvector b) return(a - b * 2)
real scalar f6(a, b) return(a + b + 1)
real scalar f7(a, b) return((a >= .a) + (b < .z) * 2)
end
tovi
vals = (0, -0, 1, -1, 2.5, ., .a, .z, 8.9e307, -8.9e307, 8.98846567431158e+307, 1e308, 1e-320)
bad = n = 0
R = T = J(cols(vals), cols(vals), .)
for (k = 1; k <= 8; k++) {
  if (k == 1) p = findexternal("f1()")
  else if (k == 2) p = findexternal("f2()")
  else if (k == 3) p = findexternal("f3()")
  else if (k == 4) p = findexternal("f4()")
  else if (k == 5) p = findexternal("f5()")
  else if (k == 6) p = findexternal("f6()")
  else if (k == 7) p = findexternal("f7()")
  else p = findexternal("f8()")
  for (i = 1; i <= cols(vals); i++) {
    for (j = 1; j <= cols(vals); j++) {
      a = vals[i]
      b = vals[j]
      if (k == 1) d = f1(a, b)
      else if (k == 2) d = f2(a, b)
      else if (k == 3) d = f3(a, b)
      else if (k == 4) d = f4(a, b)
      else if (k == 5) d = f5(a, b)
      else if (k == 6) d = f6(a, b)
      else if (k == 7) d = f7(a, b)
      else d = f8(a, b)
      q = (*p)(a, b)
      n++
      if (d != q) {
        bad++
        printf("f%g(%g, %g): %g called, %g through a pointer\n", k, a, b, d, q)
      }
      if (k == 4) R[i, j] = d
      if (k == 8) R[i, j] = R[i, j] + 4 * d
      if (k == 2) T[i, j] = d
    }
  }
}
bad, n
R
T
end
tovi
real scalar h1(a) return(a + 1)
real scalar h2(a) return(a + 2)
real scalar h3(a) return(a + 3)
real scalar h4(a) return(a + 4)
real scalar h5(a) return(a + 5)
real scalar h6(a) return(a + 6)
real scalar h7(a) return(a + 7)
real scalar h8(a) return(a + 8)
real scalar h9(a) return(a + 9)
real scalar h10(a) return(a * 10)
real scalar h11(a) return(a - 11)
real scalar g(real scalar a) return(a + 2)
end
tovi: s = 0; for (i=1; i<=3; i++) s = s + h1(i) + h2(i) + h3(i) + h4(i) + h5(i) + h6(i) + h7(i) + h8(i) + h9(i) + h10(i) + h11(i); s
tovi: s = 0; for (i=1; i<=3; i++) s = h11(h10(h9(h8(h7(h6(h5(h4(h3(h2(h1(s))))))))))); s
tovi: s = 0; for (i=1; i<=4; i++) { s = s * 10 + g(i); if (i == 2) nuvra("do tovi_callplan_values.inc"); }; s
tovi: g(1)
