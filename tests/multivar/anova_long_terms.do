* term texts of long variable names are cut where the tables and stored results cut them
set obs 24
generate a_rather_long_factor_name_one = mod(_n, 2) + 1
generate a_rather_long_factor_name_two = mod(_n * 5, 3) + 1
generate another_long_factor_name_three = mod(_n * 7, 2) + 1
generate y = mod(_n * 11, 9) + a_rather_long_factor_name_one
anova y a_rather_long_factor_name_one*a_rather_long_factor_name_two*another_long_factor_name_three a_rather_long_factor_name_one, regress
display "`e(term_1)'"
display "`e(term_2)'"
matrix list e(b)
