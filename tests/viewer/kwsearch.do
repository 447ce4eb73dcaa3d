* keyword search: entry layout, matching by keyword, entry and author, classes, options, the order of index files, bad index files
global S_ADO "kwsearch.hf;BASE"
search reg
display r(matches) " " r(entries)
search reg, nodetail
search regression data, or noseparate nodetail
lookup reg, exact
display r(matches) " " r(entries)
search regression of data, nodetail
search doe, author nodetail
search regress, entry nodetail
search how, entry nodetail
search basics, entry
search basics, historical
search data, pq nodetail
search data, krv nodetail
search data, class(faq)
display r(matches)
search regression, faq nodetail
search reg, manual nodetail
search zzz
display r(matches) " " r(entries)
* the index files in order: nuvra1 to nuvra15, site, user
search order
* damaged index files: two .c lines, a bad line, a repeated .e, a line of 383 characters read and one of 384 refused
search bad, using(bad)
display r(matches)
program define longkey
  quietly file open h using "kwsearch.hf/long.key", write replace
  file write h ".e [R] fine" _n ".k long" _n ".a " _dup(380) "y" _n _n
  file write h ".e [R] over" _n ".t " _dup(381) "x" _n
  file close h
end
longkey
capture noisily search long, using(long)
display _rc
capture noisily search
display _rc
capture noisily search , or
display _rc
capture noisily search x, using(nosuch)
display _rc
search reg, using(kwsearch.hf/nuvra1) nodetail
* the web half through the loopback server, as the HTTP proxy
quietly do port.do
set httpproxyhost 127.0.0.1
set httpproxyport $P
set httpproxy on
capture noisily search x, net
display _rc
* searchdefault net: the web only; all: both
set searchdefault net
capture noisily search reg
display _rc
set searchdefault all
capture noisily search reg, nodetail
display _rc
capture noisily search reg, local nodetail
display _rc
set searchdefault local
set httpproxy off
