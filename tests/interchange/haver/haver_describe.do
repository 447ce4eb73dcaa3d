* haver describe lists a database's series (names cut, spans, frequencies) or every attribute of each; a missing database is 601 and a failing close only a message
set haverdll "libdlxtest.so"
haver describe db.txt
haver des CPI nosuch GDP using db.txt
haver describe LONGNAME1234 using "db.txt", detail
haver describe CPI using db.txt, det
capture noisily haver describe nosuch.txt
display _rc
capture noisily haver describe using db.txt
display _rc
capture noisily haver describe db.txt extra
display _rc
capture noisily haver describe db.txt, nodetail
display _rc
haver describe OK using status.txt
display _rc
