* tovi describe, memory, rename, drop, clear, tosave, which and tlib: their tables, notes, files and refusals
tovi
tovi describe
x = (1,2,3)
tovi describe, linkcount
s = ("ab","cde")
tovi describe
r1 = (1\2)
tovi describe x r*
tovi describe x x, detail
tovi describe f)
tovi describe nosuch()
tovi describe a(b
real scalar lf1(real scalar x) return(x+1)
real scalar lf2(real scalar x) return(x+2)
void lv() {}
tovi describe *()
tovi memory x
end
tovi_memory
display r(Moh) == 68 * r(Ntotal)
display r(Ntotal) " " r(Nf_def) " " r(Nm)
tovi
tovi tosave lf1()
tovi tosave lf1()
tovi tosave lf1, replace
tovi tosave nosuch()
tovi tosave
tovi tlib create mylib
tovi tlib create ltovix
tovi tlib OFFICIAL
tovi tlib create ltovix
tovi tlib USER
tovi tlib create ltovix2
tovi tlib create lmine
tovi tlib create lmine
tovi tlib create lmine2, replace
tovi tlib Create
tovi tlib q
tovi tlib
tovi tlib index x
tovi tlib add lmine lf1() lf2()
tovi tlib add lmine lf1()
tovi tlib add lmine x
tovi tlib add lnone lf1()
tovi tlib create lfresh
tovi tlib add lfresh lf1() lf1()
tovi describe using lmine
tovi describe using lfresh
tovi describe using lnone
tovi describe using
tovi describe using lmine x
tovi which lf1()
tovi which sqrt
tovi which nosuch()
tovi clear x
tovi clear
tovi describe
lf1(2)
tovi describe
tovi describe, all
tovi memory
tovi which lf1()
tovi rename lf1() lf9()
tovi describe
end
tovi
q = 1
y = 2
tovi rename y q
tovi rename nosuch z
tovi rename nosuch() z
tovi rename y lf9
tovi describe
lf9 = 3
tovi rename lf9() lf10()
tovi rename lf10 lf11()
tovi rename lf10() lf11() x
tovi drop lf9()
tovi drop
tovi drop a*
a1 = 1
a2 = 2
g = 7
pg = &g
tovi drop a* a1 g
tovi describe
*pg
tovi clear
tovi describe
end
* Tovi must be empty before memory moves: a global refuses, loaded functions are unloaded
tovi g = 1
capture noisily set memory 2m
tovi_clear
tovi lf1(1)
tovi_memory
capture noisily set memory 2m
tovi_memory
