* fdasave and fdause of files many blocks long: the bytes as the record layout gives them, every value back exactly, observations split across records, members after a long one, an observation longer than a read block, the padding at the end of the last member, and files cut short
set obs 5000
gen double a = _n*0.1
gen double b = cond(mod(_n,7)==0, ., cond(mod(_n,11)==0, .z, -_n/8))
gen double c = cond(mod(_n,5)==0, 0, 1e-60*_n)
gen double d = _n*1e10*cond(mod(_n,2), 1, -1)
gen double e = mod(_n,17)
gen double g = cond(mod(_n,13)==0, 1e-80, cond(mod(_n,3), _n, -_n*0.25))
gen float f = _n/3
gen str7 s = "r" + string(_n)
gen double h = -1/_n
save orig
fdasave big
* Read back: each value as it was, 1e-80 as zero.
fdause big, clear
display _N " " c(k)
count if a != _n*0.1
count if b != cond(mod(_n,7)==0, ., cond(mod(_n,11)==0, .z, -_n/8))
count if c != cond(mod(_n,5)==0, 0, 1e-60*_n)
count if d != _n*1e10*cond(mod(_n,2), 1, -1)
count if e != mod(_n,17)
count if g != cond(mod(_n,13)==0, 0, cond(mod(_n,3), _n, -_n*0.25))
count if f != float(_n/3)
count if s != "r" + string(_n)
count if h != -1/_n
* A subset chosen by if and in, the variables in another order.
use orig, clear
fdasave h s a using sub if mod(_n, 3) == 0 in 10/4000
fdause sub, clear
display _N " " c(k)
count if a != (9 + 3*_n)*0.1
count if s != "r" + string(9 + 3*_n)
count if h != -1/(9 + 3*_n)
* Four members: the first long and ending in padding, one whose
* observation is longer than a read block, and a last one of strings whose
* blank last observation is padding.
fdadescribe multi
return list
fdause multi, member(long) clear
display _N " " c(k)
count if x1 != _n
count if x2 != -_n/8
count if x3 != _n*0.1
count if x4 != cond(mod(_n,7)==0, ., cond(mod(_n,11)==0, .u, cond(mod(_n,13)==0, cond(mod(_n,26)==0, .a, .n), 1e-5*_n)))
count if x5 != cond(mod(_n,2)==0, 0, 1e-60*_n)
count if x6 != cond(mod(_n,2), -1, 1)*_n*1e10
count if c != "c" + string(_n)
count if d != mod(_n,16)
fdause multi, member(wide) clear
display _N " " c(k) " " w1[3] " " length(w2[2]) " " w3[1]
fdause multi, member(two) clear
list
fdause multi, member(s) clear
display _N
count if t != "t" + string(_n)
* Cut inside a record: a read error, and no data.
capture noisily fdause cut1, clear
display _rc " " _N " " c(k)
* Cut at a record boundary inside an observation: the observations before it.
fdause cut2, clear
display _N
count if x1 != _n
count if c != "c" + string(_n)
