* checksum: the POSIX cksum CRC and length, with or without using, the .sum line, and the refusals
checksum abc.txt
return list
display _result(1) " " _result(2) " " _result(3)
checksum using digits.txt
checksum empty.txt
checksum abc.txt, saving(abc.sum)
capture noisily checksum abc.txt, saving(abc.sum)
display _rc
checksum abc.txt, saving(abc.sum, replace)
capture noisily checksum abc.txt, replace
display _rc
capture noisily checksum abc.txt, save saving(x.sum)
display _rc
erase abc.sum
checksum sub/abc.txt, save
capture noisily checksum sub/abc.txt, save
display _rc
checksum sub/abc.txt, save replace
capture noisily checksum nosuch.txt
display _rc
