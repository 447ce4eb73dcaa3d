* dir and ls: size, date and time of one file, a folder's contents, no match, no specification (the whole working folder, names without a dot too); erase and its refusals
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
cd only
dir
display _rc
ls
dir, wide
cd ..
