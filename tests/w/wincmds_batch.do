* winexec, printgr and every window manage subcommand in batch mode say the request is ignored and return 0; a failed cd keeps the folder
winexec sh -c "touch started"
display _rc
printgr
display _rc
foreach s in forward "forward results" bogus "close review x" "position results 10 20" "prefs save aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" "maintitle reset" {
  window manage `s'
  display _rc
}
subwin forward
display _rc
capture noisily cd nosuch
display _rc
confirm new file started
