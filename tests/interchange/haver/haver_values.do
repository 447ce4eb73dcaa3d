* haver use: the not-available mark becomes . or the hmissing() value in every series, the last too; series names that are no variable names or are taken are renamed; the time variable's name
set haverdll "libdlxtest.so"
haver use NA1 NA2 using names.txt
list
haver use NA1 NA2 using names.txt, clear hmissing(.h)
list
haver use NA1 NA2 using names.txt, clear hmissing(-99) fill
list
haver use 1gdp using names.txt, clear
list
haver use var0 1gdp using names.txt, clear
list
haver use time using names.txt, clear
list
haver use time using names.txt, clear tvar(period)
list
char list _dta[]
haver use var0 nosuch using names.txt, clear
_describe, short
haver use var0 nosuch other using names.txt, clear
capture noisily haver use nosuch other using names.txt, clear
display _rc " " _N " " c(k)
