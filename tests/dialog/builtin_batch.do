* the built-in dialog commands, wdctl, wdlg, wdupdate and the window file dialogs in batch mode say the request is ignored and return 0
foreach c in about_dlg do_dlg search_dlg labeldefine_dlg notes_dlg log_dlg odbcload_dlg save_dlg use_dlg {
  `c'
  display _rc
}
about_dlg x
display _rc
wdctl zz
display _rc
wdlg "T" . . 100 50
display _rc
wdupdate
display _rc
window control check "a" 1 1 1 1 m
display _rc
window fopen f "T" "A|*.*"
display _rc
window fsave f "T" "A|*.*"
display _rc
