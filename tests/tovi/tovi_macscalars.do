* macros and scalars from Tovi: locals of the calling do-file, names too long read as empty and refused on writing, empty texts dropping, numeric and string scalars replacing and deleting one another, texts cut to their limits, and the result families cleared
drop _all
set obs 10
generate x = _n
generate y = 2*x + mod(_n, 3)
tovi nv_local("a", "hi")
display "`a'"
tovi nv_global("_a"); nv_local("a"); nv_local("nosuch") == ""; nv_local("") == ""
tovi nv_local("abcdefghijabcdefghijabcdefghijab") == ""
capture noisily tovi nv_local("abcdefghijabcdefghijabcdefghijab", "x")
capture noisily tovi nv_local("", "x")
capture noisily tovi nv_local("1a", "x")
capture noisily tovi nv_local("a", 1)
tovi nv_local("a", "")
display "[`a']"
tovi nv_global("g", "global text"); nv_global("g")
display "$g"
tovi nv_global("g", "")
capture noisily macro list g
tovi nv_numscalar("s1", 2)
display s1
scalar s2 = "text"
tovi rows(nv_numscalar("s2")), nv_strscalar("s2") == "text", rows(nv_strscalar("s1")), nv_numscalar("s1")
tovi nv_numscalar("s2", J(0, 0, .)); nv_strscalar("s1", "now text"); nv_strscalar("s1")
scalar list
tovi nv_strscalar("s1", J(0, 0, "")); nv_numscalar("s2", 3)
scalar list
capture noisily tovi nv_numscalar("s2", (1, 2))
capture noisily tovi nv_numscalar("s2", "1")
capture noisily tovi nv_strscalar("s2", 1)
capture noisily tovi nv_numscalar(1, "1")
tovi nv_strscalar("long", 300 * "a")
display strlen(long)
tovi strlen(nv_strscalar("long"))
capture noisily tovi nv_strscalar("r(x)", "a")
capture noisily tovi nv_strscalar("e(x)", J(0, 0, ""))
summarize x
tovi nv_numscalar("r(N)"), nv_numscalar("r(mean)"), rows(nv_numscalar("s(N)")), rows(nv_numscalar("r(nosuch)")), nv_numscalar("c(maxvar)") == c("maxvar")
tovi nv_numscalar("r(N)", 5); nv_numscalar("r(mean)", J(0, 0, .)); nv_global("r(note)", "kept")
return list
tovi nv_rclear()
return list
tovi nv_global("s(one)", "1"); nv_global("s(two)", "2")
sreturn list
tovi nv_sclear()
sreturn list
_regress y x
display c(k)
tovi nv_numscalar("e(N)"); nv_numscalar("e(extra)", 7); nv_numscalar("e(extra)")
tovi nv_eclear()
display c(k)
ereturn list
tovi rows(nv_numscalar("e(N)"))
