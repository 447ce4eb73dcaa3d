* anova fits one after another, under by and alone, each read only its own options, terms and levels
set obs 36
generate g = 1 + (_n > 14) + (_n > 27) + (_n > 35)
generate a = mod(_n, 3) + 1
generate b = mod(_n * 7, 2)
generate c = mod(_n * 5, 4) + 10
generate x = mod(_n * 13, 10) / 4
generate y = 10 + a + 2 * b + 0.3 * c + mod(_n * 17, 11) / 3
sort g
* a continuous variable, then the same variable as a factor: nothing of the class lists carries over
quietly by g: anova y a x, continuous(x)
ereturn list
by g: anova y a x
by g: anova y a x, category(a) continuous(x)
by g: anova y a x, class(a x)
* three terms, then one: the term count shrinks between runs
by g: anova y a b c a*b
by g: anova y c
* quiet fits, then the table replayed from what they stored
quietly by g: anova y a b, sequential
anova
quietly anova y a b if g == 2
anova
ereturn list
* fits alone after the by runs, with a group emptied by if
capture noisily by g: anova y a if g != 3
display _rc
anova y a b if g == 1
anova y a*b
