* _dialog: create, run, show and discard with their names, options and refusals, and the dialogs of the last estimation
global S_ADO "dialogcmd.dir"
_dialog show regress
_dialog run regress_dlg
capture noisily _dialog run regress
display _rc
_dialog create regress, __NAME(c1)
display "`.c1_dlg._dlg_rsrcfname'"
display "`.c1_dlg._dlg_rsrcname'"
capture noisily _dialog create regress, __NAME(c1)
display _rc
display "`.c1_dlg._dlg_rsrcname'"
_dialog create regress myreg
display "`.myreg._dlg_rsrcname'"
capture noisily _dialog create regress myreg2, __NAME(x)
display _rc
_dialog create regress, __NAME(r2)
display "`.r2_dlg._dlg_rsrcname'"
capture noisily _dialog create regress, __NAME(abcdefghijklmnopqrstuvwxyz12345)
display _rc
capture noisily _dialog create 1x
display _rc
capture noisily _dialog frob
display _rc
capture noisily _dialog
display _rc
capture noisily _dialog create nosuch
display _rc
capture noisily .nosuch_dlg.classname
capture noisily _dialog discard nosuch
display _rc
capture noisily _dialog create estat
display _rc
program define esttest, eclass
  ereturn local cmd "eivreg"
end
esttest
_dialog create predict
display "`.cnsreg_p_dlg._dlg_rsrcfname'"
capture noisily _dialog create estat
display _rc
program define esttest2, eclass
  ereturn local cmd "xttobit"
  ereturn local estat_cmd "regress"
end
esttest2
_dialog create estat, __NAME(e1)
display "`.e1_dlg._dlg_rsrcfname'"
_dialog create regress, debug __NAME(d1) __MESSAGE(hello there)
display "`.d1_dlg.__MESSAGE.value'"
