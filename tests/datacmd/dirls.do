* dir and ls: size, date and time of one file, a folder's contents, no match; erase and its refusals
dir a.txt
ls a.txt
dir folder
dir folder, wide
dir *.zzz
capture noisily erase nosuch
display _rc
capture noisily erase http://h/x
display _rc
erase a.txt
capture noisily dir a.txt
display _rc
