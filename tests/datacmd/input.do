* input: typed observations, new variables for existing ones, re-asked lines
input x y
1 2
3 4
end
list
* new variable for the existing observations: no end needed after the last
input z
5
6
list
drop _all
set obs 5
generate a = _n
input z
10
20
end
list
drop _all
input x str5 s
abc 2
1 "a b"
2 b
-3 c
end
list
drop _all
* a short line leaves a numeric value unread: asked again
input str5 t u
a
a 7
b 2
end
list
capture noisily input w, clear
display _rc " " _N " " c(k)
* no names: observations are added to every variable
input
"d" 8
end
list
drop _all
capture noisily input
display _rc
input q
1
end
label define yn 1 yes
label values q yn
input, label
yes
no
end
input, automatic
no
end
list
list, nolabel
drop _all
label drop _all
input w
end
display c(k)
capture noisily do noend
display _rc
list
