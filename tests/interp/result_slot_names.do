* r() and e() numbers whose names share their first characters are found, replaced and dropped by their whole name
program define post_e, eclass
  ereturn clear
  ereturn scalar r = 1
  ereturn scalar r2 = 2
  ereturn scalar r2_a = 3
  ereturn scalar rss = 4
  ereturn scalar rmse = 5
  ereturn scalar df_m = 6
  ereturn scalar df_r = 7
  ereturn scalar d = 8
  ereturn scalar r2 = 20
  ereturn scalar d = 80
end
post_e
ereturn list
display e(r) " " e(r2) " " e(r2_a) " " e(rss) " " e(rmse) " " e(df_m) " " e(df_r) " " e(d)
display e(r2_) " " e(df) " " e(rs) " " e(dr)
program define post_r, rclass
  return scalar a = 1
  return scalar ab = 2
  return scalar abc = 3
  return scalar abd = 4
  return scalar b = 5
  return scalar ab = 22
end
post_r
return list
display r(a) " " r(ab) " " r(abc) " " r(abd) " " r(b) " " r(abe) " " r(aa)
