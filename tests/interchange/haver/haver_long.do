* a daily series longer than the smallest fetch buffer loads whole
set haverdll "libdlxtest.so"
haver use using long.txt
display _N
list in 1/3
list in 2999/3000
haver use using long.txt, clear tin(01jul2011,)
list
