* names of matrices read by the extended macro functions, and e(b) and e(V) in the results listing
matrix A = (1,2\3,4)
matrix rownames A = a:x "b c"
matrix colnames A = eq1:L.y eq2:_cons
local r : rownames A
local c : colnames A
local re : roweq A
local ce : coleq A
local rf : rowfullnames A
local cf : colfullnames A
local cq : colfullnames A, quoted
local cq2 : colfullnames (A)
display `"`r' | `c' | `re' | `ce' | `rf' | `cf'"'
display `"`cq'"'
display "`cq2'"
capture noisily local x : rownames r(X
display _rc
capture noisily local x : rownames nosuch
display _rc
capture noisily local x : rownames e(nosuch)
display _rc
capture noisily local x : rownames A, bogus
display _rc
program define rprog, rclass
  matrix Y = (1,2)
  matrix colnames Y = u v
  return matrix Y = Y
end
rprog
local y : colnames r(Y)
display "`y'"
matrix b = (1,2)
matrix V = (4,1\1,9)
matrix colnames b = x _cons
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V
local rb : rownames e(b)
local cb : colnames e(b)
local qb : roweq e(b)
local rv : rownames e(V)
display "`rb' | `cb' | `qb' | `rv'"
program define eprog, eclass
  matrix X = (1,2,3)
  ereturn matrix mine = X
end
eprog
ereturn list
matrix dir
