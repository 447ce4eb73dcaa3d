* exit ends a do-file with its code or 0, refuses unknown options; exit, NUVRA ends the run
do exit_do.d/lines, nostop
do exit_do.d/nest
global after ran
macro list after
