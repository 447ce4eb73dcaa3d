* haver use keeps a window of periods: tin() includes both bounds, twithin() leaves them out, either side may be open; bad windows are 198 and leave no data
set haverdll "libdlxtest.so"
haver use GDP using db.txt, tin(1995q1,1996q4)
list
haver use GDP using db.txt, twithin(1995q1,1996q4) clear
list
haver use GDP CPI using db.txt, tin(,1991q2) clear
list
haver use GDP CPI using db.txt, tin(2004q1,) clear
list
haver use LONGNAME1234 using db.txt, tin(2000q4,2005q1) clear
list
capture noisily haver use GDP using db.txt, tin(1995q1,1995q1) clear
display _rc " " _N " " c(k)
capture noisily haver use GDP using db.txt, tin(2010q1,2011q1)
display _rc " " _N " " c(k)
capture noisily haver use GDP using db.txt, tin(1995q1)
display _rc
capture noisily haver use GDP using db.txt, tin(1995q1,later)
display _rc
capture noisily haver use GDP using db.txt, tin(1995q1,1996q1) twithin(1995q1,1996q1)
display _rc
capture noisily haver use GDP using db.txt, tin(abc,1996q1)
display _rc
capture noisily haver use GDP using db.txt, hmissing(abc)
display _rc
capture noisily haver use ODD using freq.txt, tin(1,2)
display _rc " " _N " " c(k)
haver use ODD using freq.txt
list
