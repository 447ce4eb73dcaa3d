* plug-ins load by using() or along S_ADO, are refused when defined twice, unloadable, too new or without pginit, and go with program drop and discard
program hello, plugin using(hello.plugin)
hello
capture noisily program hello, plugin
display _rc
capture noisily program define hello
display _rc
program dir
program drop hello
capture noisily hello
display _rc
* without using() the file NAME.plugin is found along S_ADO
program hello, plugin
hello
program drop _all
program dir
capture noisily program nosuch, plugin using(nosuch.plugin)
display _rc
capture noisily program text, plugin using(plugin_load.text.plugin)
display _rc
* a plug-in is never fetched from the network
capture noisily program web, plugin using(http://localhost/web.plugin)
display _rc
* no pginit: refused silently, nothing stored
capture noisily program noinit, plugin
display _rc
capture noisily program ver3, plugin
display _rc
capture noisily ver3
display _rc
* version 2.1 loads and runs
program ver21, plugin
ver21
plugin call ver21
* version 0.0 loads, but every run is refused
program ver0, plugin
capture noisily ver0
display _rc
capture noisily plugin call ver0
display _rc
program dir
* rclass is accepted, other options are not
capture noisily program x, plugin using(hello.plugin) nosuchopt
display _rc
program hi, plugin using(hello.plugin) rclass
hi
* a plug-in declared by an ado-file is autoloaded, and discard unloads it
global S_ADO "plugin_load.dir;."
plugado
program dir
discard
program dir
global S_ADO "."
capture noisily plugado
display _rc
