* anova and oneway: the NIST StRD one-way analysis-of-variance sets, between and within sums of squares and F against the certified values and, for SmLs07-09, against the exact values of the data as doubles (tools/anova_nist_exact.py)
program define near
  args what got want tol
  if abs(`got' - `want') > `tol' * abs(`want') {
    display "`what': " %20.0g `got' " differs from `want'"
    exit 9
  }
end
program define nist
  args set between within F tol
  quietly use anova_nist.data/`set', clear
  confirm double variable y
  quietly anova y treatment
  near "`set' between" e(ss_1) `between' `tol'
  near "`set' within" e(rss) `within' `tol'
  near "`set' F" e(F_1) `F' `tol'
  display "`set' " e(N) " " e(df_1) " " e(df_r)
  quietly oneway y treatment
  near "`set' oneway between" r(mss) `between' `tol'
  near "`set' oneway within" r(rss) `within' `tol'
  near "`set' oneway F" r(F) `F' `tol'
  if r(N) != e(N) | r(df_m) != e(df_1) | r(df_r) != e(df_r) {
    display "`set' oneway: " r(N) " " r(df_m) " " r(df_r)
    exit 9
  }
end
* certified values, at least 9 significant digits
nist SiRstv 5.11462616000000E-02 2.16636560000000E-01 1.18046237440255E+00 1e-9
nist AtmWtAg 3.63834187500000E-09 1.04951729166667E-08 1.59467335677930E+01 1e-9
foreach s in SmLs01 SmLs04 {
  nist `s' 1.68 1.80 21.0 1e-9
}
foreach s in SmLs02 SmLs05 {
  nist `s' 16.08 18.0 201.0 1e-9
}
foreach s in SmLs03 SmLs06 {
  nist `s' 160.08 180.0 2001.0 1e-9
}
* 13 constant leading digits: exact for the double data to 9 digits, certified to 3
nist SmLs07 1.6801562694014696 1.8000978373345875 21.00081188781877 1e-9
nist SmLs08 16.081914284204238 18.00097824625708 201.01300409594845 1e-9
nist SmLs09 160.09949443572512 180.00978232919425 2001.1349262209505 1e-9
nist SmLs07 1.68 1.80 21.0 1e-3
nist SmLs08 16.08 18.0 201.0 1e-3
nist SmLs09 160.08 180.0 2001.0 1e-3
* the check itself refuses a value off in the tenth digit
capture noisily nist SiRstv 5.11462616000000E-02 2.16636560000000E-01 1.18046238 1e-9
display "r(" _rc ");"
