* syntax main elements: required and optional varlists, counts, types, new variables, free text and names
set obs 3
generate x = _n
generate y = 2 * _n
generate str3 s = "a"
program define sv
  syntax varlist
  display `"[`varlist']"'
end
capture noisily sv
display _rc
sv x s
program define sopt
  syntax [varlist]
  display `"[`varlist']"'
end
sopt
program define snone
  syntax [varlist(default=none)]
  display `"[`varlist']"'
end
snone
snone y
program define smax
  syntax varlist(max=1)
  display `"[`varlist']"'
end
capture noisily smax x y
display _rc
smax y
program define smin
  syntax varlist(min=2)
  display `"[`varlist']"'
end
capture noisily smin x
display _rc
program define snum
  syntax varlist(numeric)
  display `"[`varlist']"'
end
capture noisily snum s
display _rc
program define sgen
  syntax newvarname(generate)
  display `"[`varlist'] [`typlist']"'
end
sgen z
display c(k) " " z[1] " " z[3]
program define snew
  syntax newvarname
  display `"[`varlist'] [`typlist']"'
end
snew w
display c(k)
capture noisily snew x
display _rc
program define sany
  syntax [anything]
  display `"[`anything']"'
end
sany a (b c)
sany
capture noisily sany a=b
display _rc
capture noisily sany a (b]
display _rc
capture noisily sany a )
display _rc
program define seq
  syntax [anything(equalok)]
  display `"[`anything']"'
end
seq a=b
program define sname
  syntax name
  display `"[`namelist']"'
end
capture noisily sname 1a
display _rc
capture noisily sname a b
display _rc
sname abc
program define sids
  syntax anything(id="model spec" name=spec)
  display `"[`spec']"'
end
capture noisily sids
display _rc
sids a b
