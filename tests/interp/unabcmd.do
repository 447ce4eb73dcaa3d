* unabcmd: built-in full names, ado commands built on internal ones, ado-files along the path, and refused words; r() is cleared first
global S_ADO "unabcmd.dir"
foreach w in su summarize reg logi ologit oprob tob q qui . myado {
  unabcmd `w'
  display "`w' -> `r(cmd)'"
}
count
capture noisily unabcmd nosuch
display _rc " [`r(cmd)'] [" r(N) "]"
capture noisily unabcmd 1x
display _rc
capture noisily unabcmd su extra
display _rc
capture noisily unabcmd
display _rc
