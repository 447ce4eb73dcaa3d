* results classes of programs: rclass returns replace r() at the end, sclass posts s()
program define p, rclass
return scalar a = 1
return local s "x"
end
program define callp, rclass
p
end
program define ncl
return scalar a = 1
end
program define sc, sclass
sreturn local v 1
end
program define lng, rclass
return scalar abcdefghijklmnopqr = 1
end
program define held
tempname h
_return hold `h'
end
p
return list
callp
return list
capture noisily ncl
display _rc
sc
sreturn list
lng
return list
held
_return dir
capture noisily program drop nosuch
display _rc
capture noisily program drop
display _rc
capture noisily program drop a.b
display _rc
capture noisily program define pb, byable(bogus)
display _rc
global S_ADO "programs_results.dir"
capture noisily quietly bad
display _rc
capture noisily error 111
display _rc
capture noisily error 950
display _rc
capture noisily error 999999
display _rc
capture noisily version 8.123
display _rc
capture noisily if 1
display _rc
capture noisily continue
display _rc
