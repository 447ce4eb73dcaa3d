* update and update query: the installed and available levels, r() results, the comment of the update directory, a site without this release (610)
local here = c(pwd)
sysdir set UPDATES "`here'/updates"
update
display r(inst_exe) " " r(inst_ado)
update query, from(`here'/upd)
display r(avbl_ado) " " r(avbl_exe) " " r(inst_ado)
capture noisily update query, from(`here'/other)
display _rc
capture noisily update from `here'/nosuch
display _rc
