* anova: level numbers of categorical variables (codes 1 to 99 kept, other values ranked, single-precision equality) and the detail table
use anova_levels
* on 7 observations: 1, 2, 5 keep their codes; 0, 1 become 1, 2; 1.5, 2 become 1, 2; 0.1 and 0.10000000001 are one level
anova y f125 ftiny in 1/7, detail
anova y f01 f15 in 1/7, detail
* 1 to 100 become ranks; four pairs to a line
anova y f100, detail noanova
* replay shows the table from the stored names
anova, detail
* the regression table labels the coefficients with the level numbers
quietly anova y f125 f15 ftiny
anova, regress noanova
