* which: built-in names, ado-files along S_ADO with their version lines (tabs, CR LF and LF CR copies, long lines), every copy with all, plug-in version lines and other file kinds
global S_ADO "which.dir/a;which.dir/b;which.dir/c"
which do
which su
which summ, all
which foo
which foo.ado
which foo, all
capture noisily which nosuch
display _rc
capture noisily which nosuch, all
display _rc
which bar.plugin
which foo.nvhlp
which foo.dlg, all
capture noisily which foo.exe
display _rc
capture noisily which nosuch.dlg
display _rc
capture noisily which
display _rc
capture noisily which foo, bogus
display _rc
