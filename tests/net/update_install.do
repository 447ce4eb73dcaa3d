* update ado, update executable: newer lines for this platform only, text files rewritten with CR LF, binary ones kept, names kept inside the target, the level file rewritten; an executable checked against its .sum whatever set checksum says
local here = c(pwd)
sysdir set UPDATES "`here'/updates/"
update ado, from(`here'/upd)
type updates/update
checksum updates/a/abc.ado
checksum updates/c/cde.ado
checksum updates/g/gh.dta
capture confirm file updates/b/bcd.hlp
display _rc
capture confirm file updates/d/old.ado
display _rc
capture confirm file gh.dta
display _rc
update ado, from(`here'/upd)
* force installs every line for this platform, into a plain folder
update ado, from(`here'/upd) into(`here'/flat) force
checksum flat/old.ado
checksum flat/update
* the executable: its .sum made from the good build, then the download changed
checksum upd/dir/unix/wnuvra.bin, saving(upd/dir/unix/wnuvra.sum)
checksum upd/dir/bad/wnuvra.bin, saving(upd/dir/bad/wnuvra.sum)
file open f using upd/dir/bad/wnuvra.bin, write replace
file write f "bad build" _n
file close f
set checksum off
mkdir exe
update executable, from(`here'/upd) into(`here'/exe)
checksum exe/wnuvra.bin
update executable, from(`here'/upd) into(`here'/exe) class(unix)
capture noisily update executable, from(`here'/upd) into(`here'/exe) class(bad)
display _rc
capture confirm file exe/wnuvra.bin
display _rc
capture noisily update executable, from(`here'/upd) class(nosuch) force
display _rc
capture noisily update executable, from(`here'/upd) into(http://x.example/)
display _rc
capture noisily update nonsense
display _rc
