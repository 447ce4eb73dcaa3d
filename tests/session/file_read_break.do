* a Break that breaks off a file read of a fifo is the Break: r(1), the
* handle not failed, and the next read has the whole line, begun before
file open h using feed.txt, read text
capture noisily file read h line
display "rc=" _rc
file open g using go.txt, write text
file close g
capture noisily file read h line
display "rc=" _rc " eof=" r(eof) " status=" r(status) " line=`line'"
capture noisily file read h line
display "rc=" _rc " eof=" r(eof) " status=" r(status)
file close h
display "the session goes on"
