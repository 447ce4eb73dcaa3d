* haver use needs one frequency; weekly codes 51 to 57 are one; weekly and daily series keep the days that have a value unless fill; tin() moves to a weekly series' weekday
set haverdll "libdlxtest.so"
capture noisily haver use QS MS using freq.txt
display _rc " " _N " " c(k)
haver use WMON WFRI using freq.txt
list
haver use WMON using freq.txt, fill clear
display _N
list in 1/9
haver use DY using freq.txt, clear
list
haver use DY using freq.txt, clear fill
list
haver use WMON using freq.txt, tin(05jan2005,25jan2005) clear
list
haver use DY using freq.txt, tin(08jan2005,11jan2005) clear
list
haver use DY using freq.txt, twithin(07jan2005,12jan2005) clear
list
