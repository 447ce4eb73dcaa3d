* anova: partial and sequential sums of squares of an unbalanced two-way design with interaction and a covariate against exact rational references (tools/anova_reference.py)
use anova_reference
confirm double variable y
program define near
  args got want
  if abs(`got' - `want') > 1e-9 * abs(`want') {
    display %20.0g `got' " differs from `want'"
    exit 9
  }
end
anova y a b a*b x, continuous(x)
near e(ss_1) 147.75726477632145
near e(ss_2) 4.3822635506904275
near e(ss_3) 2.2992652809753555
near e(ss_4) 14.834979339869257
near e(mss) 149.42136464869279
near e(rss) 20.692606410130743
anova y a b a*b x, continuous(x) sequential
near e(ss_1) 131.52982719215686
near e(ss_2) 1.7548965829201102
near e(ss_3) 1.3016615337465565
near e(ss_4) 14.834979339869257
near e(mss) 149.42136464869279
near e(rss) 20.692606410130743
