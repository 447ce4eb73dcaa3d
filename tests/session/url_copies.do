* URLs as file names: a do-file fetched over HTTP/1.0, checked against its .sum file, the server's errors, the proxy, and URLs refused before any connection
do port.do
do http://127.0.0.1:$P/t.do
set checksum on
do http://127.0.0.1:$P/t.do
do http://127.0.0.1:$P/good.do
do http://127.0.0.1:$P/v2.do
capture noisily do http://127.0.0.1:$P/bad.do
display _rc
capture noisily do http://127.0.0.1:$P/few.do
display _rc
set checksum off
capture noisily do http://127.0.0.1:$P/nosuch.do
display _rc
capture noisily do http://127.0.0.1:$P/moved.do
display _rc
capture noisily do http://127.0.0.1:$P/short.do
display _rc
set httpproxyhost 127.0.0.1
set httpproxyport $P
set httpproxy on
do http://127.0.0.1:9/t.do
capture noisily do http://127.0.0.1:9/nosuch.do
display _rc
set httpproxy off
set timeout2 1
capture noisily do http://127.0.0.1:$P/hang.do
display _rc
capture noisily use ftp://h/x
display _rc
capture noisily do +x://h/y.do
display _rc
capture noisily use http://h:70000/x
display _rc
capture noisily use http://h:80x/y
display _rc
capture noisily use http://h:999999/x
display _rc
