* haver use loads series as time-series data: one double each over the span of all, a %tq time variable last, labels and characteristics, missing outside each series' span
set haverdll "libdlxtest.so"
haver use CPI LONGNAME1234 using db.txt
_describe
list in 1/2
list in 20/21
list in 44/45
list in 63/64
char list
capture noisily haver use GDP using db.txt
display _rc
haver use GDP using "my db.txt", clear
_describe, short
haver use AN using freq.txt, clear
list
_describe time
haver use MS using freq.txt, clear
list
