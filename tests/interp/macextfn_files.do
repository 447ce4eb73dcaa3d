* extended macro functions on files and stores: dir in byte order, missing folders, the environment, stored-result and store names
local R : dir macextfn_files.dir files "*.do"
display `"[`R']"'
local R : dir "macextfn_files.dir" dirs "*"
display `"[`R']"'
local R : dir macextfn_files.dir files "*.txt"
display `"[`R']"'
local R : dir macextfn_files.dir files "*.none"
display `"[`R']"'
local R : dir . files "macextfn_files.do"
display `"[`R']"'
local R keep
capture noisily local R : dir nosuch files "*"
display _rc `" [`R']"'
capture noisily local R : dir . folders "*"
display _rc `" [`R']"'
local R : dirsep
display `"[`R']"'
local R : environment HOME
display length("`R'") > 0
local R : environment NUVRA_NO_SUCH_VARIABLE
display `"[`R']"'
local R : adosubdir "foo.ado"
display `"[`R']"'
count
local R : r(scalars)
display `"[`R']"'
local R : r(macros)
display `"[`R']"'
capture noisily local R : r(nonsense)
display _rc `" [`R']"'
scalar a = 1
scalar b = 2
scalar s = "text"
local R : all scalars
display `"[`R']"'
local R : all numeric scalars
display `"[`R']"'
local R : all string scalars
display `"[`R']"'
local R : all scalars "a*"
display `"[`R']"'
global G_one 1
global G_two 2
local R : all globals "G_*"
display `"[`R']"'
local R : constraint dir
display `"[`R']"'
local R : constraint 1
display `"[`R']"'
capture noisily local R : constraint x
display _rc `" [`R']"'
local R : _length "abc"
display `"[`R']"'
local R : _length
display `"[`R']"'
local R : tsnorm l2.d
display `"[`R']"'
local R : tsnorm l.l.gdp, varname
display `"[`R']"'
local R : tsnorm gdp, varname
display `"[`R']"'
local R : pwd
display ("`R'" == c(pwd))
local R : tempvar
display substr(`"`R'"', 1, 2)
local R : sysdir "some/folder"
display `"[`R']"'
local R : sysdir PLUS
display strpos("`R'", "plus") > 0
local R : set linesize
display `"[`R']"'
capture noisily local R : set
display _rc
foreach f in "log" "serset" "rownames m" "colfullnames m" {
  capture noisily local R : `f'
  display _rc
}
