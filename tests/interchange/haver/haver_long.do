* a daily series longer than the smallest fetch buffer loads whole; one whose span does not fit in memory is 198 with the memory hint
set haverdll "libdlxtest.so"
haver use LONG using long.txt
display _N
list in 1/3
list in 2999/3000
haver use LONG using long.txt, clear tin(01jul2011,)
list
drop _all
set memory 1000
capture noisily haver use HUGE using long.txt, clear
display _rc " " _N " " c(k)
