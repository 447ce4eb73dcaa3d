* anova fits one after another keep no levels, terms, sums or design record of the fit before: under by and alone, with matsize, terms, levels and classes changing between them
set obs 60
generate g = 1 + (_n > 30) + (_n > 45) + (_n > 52) + (_n > 59)
generate a = mod(_n, 9) + 1
replace a = mod(_n, 2) if g >= 2
generate b = mod(_n * 7, 3)
generate c = mod(_n * 5, 4) + 10
generate x = mod(_n * 13, 10) / 4
generate y = 10 + a + 2 * b + 0.3 * c + x + mod(_n * 17, 11) / 3
sort g
* nine levels in the first group, two in the others; the last group has one observation
by g: anova y a
* more terms, then fewer, then an interaction with a continuous variable
quietly by g: anova y a b c a*b
ereturn list
by g: anova y b
by g: anova y a b a*x, continuous(x)
matrix list e(b)
* the classes change: x a factor, then continuous again, then everything continuous but a
by g: anova y a x if g <= 2
by g: anova y b x, category(b) continuous(x)
by g: anova y a x c, class(a)
* a quiet fit, then its table with the other sums, quietly and shown
quietly by g: anova y a b, sequential
quietly anova, partial
anova
anova, sequential
* groups emptied by if, one after another
capture noisily by g: anova y a b if g == 3 | g == 5
display _rc
by g: anova y a b if g != 2
* a smaller matsize between fits, then the usual one again
set matsize 40
by g: anova y a b
anova y a b c if g == 1
set matsize 200
quietly by g: anova y a b
anova y a b c
ereturn list
* repeated measures under by: each site its own subjects, then a plain fit after them
drop _all
set obs 48
generate site = 1 + (_n > 24)
generate subj = 1 + floor(mod(_n - 1, 24) / 3)
generate t = 1 + mod(_n - 1, 3)
generate y = 5 + t + mod(subj * 7 + t * t * site, 5) / 2 + site
sort site
by site: anova y subj t, repeated(t)
ereturn list
by site: anova y t subj
