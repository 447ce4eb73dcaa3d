* manova against R (tools/manova_reference.R): B, E, the generalised inverse, each test's statistics with F, df and p-values, s, m, n and the eigenvalues of iris, a balanced 3 x 2 and an unbalanced design, and a test against an error term
drop _all
run manova_reference.ref
* every element within 1e-9 relative (p-values, column 5 of a statistics
* matrix, 1e-9 absolute); tiny elements against 1e-12
program near
  args got want pcol
  matrix G = `got'
  assert rowsof(G) == rowsof(`want') & colsof(G) == colsof(`want')
  forvalues i = 1/`=rowsof(`want')' {
    forvalues j = 1/`=colsof(`want')' {
      local g = G[`i',`j']
      local w = `want'[`i',`j']
      if "`pcol'" == "`j'" local tol 1e-9
      else local tol = 1e-9 * abs(`w') + 1e-12
      if abs(`g' - `w') > `tol' {
        display "`got'[`i',`j'] = " %21.0g `g' ", want " %21.0g `w'
        exit 9
      }
    }
  }
end
program tested
  args fix row e
  near e(stat_`e') r_`fix'_`row'_stat 5
  near e(aux_`e') r_`fix'_`row'_aux
  near e(eigvals_`e') r_`fix'_`row'_eig
end
use manova_reference.iris.dta
quietly manova sl sw pl pw = species
near e(B) r_iris_B
near e(E) r_iris_E
near e(xpxinv) r_iris_G
tested iris 1 1
matrix list e(stat_1), format(%9.4f)
use manova_reference.bal.dta, clear
quietly manova y1 y2 y3 = a b a*b
near e(B) r_bal_B
near e(E) r_bal_E
near e(xpxinv) r_bal_G
tested bal m m
tested bal 1 1
tested bal 2 2
tested bal 3 3
display e(df_1) " " e(df_2) " " e(df_3) " " e(term_3)
use manova_reference.unb.dta, clear
quietly manova y1 y2 = a b a*b
near e(B) r_unb_B
near e(E) r_unb_E
near e(xpxinv) r_unb_G
tested unb m m
tested unb 3 3
use manova_reference.err.dta, clear
quietly manova y1 y2 = a / b
tested err 1 1
near e(H_2) r_err_Hb
display e(errorterm_1) " " e(df_1) " " e(df_2)
