* filefilter: sequences and their backslash forms, non-overlapping replacement, the refusals, and an output that never overwrites its input
filefilter crlf.txt lf.txt, from(\r\n) to(\n)
return list
filefilter crlf.txt lf2.txt, from(\W) to(\U)
filefilter aaa.txt ba.txt, from(aa) to(b)
display r(occurrences)
filefilter aaa.txt six.txt, from(a) to(aa)
filefilter aaa.txt gone.txt, from(a) to("")
filefilter zero.bin x.bin, from(\000d) to(\BS)
return list
filefilter aaa.txt copy.txt, from("") to(b)
capture noisily filefilter aaa.txt e.txt, from(\256d) to(x)
display _rc
capture noisily filefilter aaa.txt e.txt, from(\0ah) to(x)
display _rc
capture noisily filefilter aaa.txt e.txt, from(\X) to(x)
display _rc
capture noisily filefilter aaa.txt e.txt, from(\q) to(x)
display _rc
capture noisily filefilter aaa.txt e.txt, from(a b) to(x)
display _rc
capture noisily filefilter nosuch.txt e.txt, from(a) to(b)
display _rc
capture noisily filefilter aaa.txt ba.txt, from(a) to(b)
display _rc
capture noisily filefilter ./aaa.txt aaa.txt, from(a) to(b) replace
display _rc
capture noisily filefilter aaa.txt link.txt, from(a) to(b) replace
display _rc
filefilter aaa.txt ba.txt, from(a) to(c) replace
