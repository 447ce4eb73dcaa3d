* _gedi on the current graph: without one every line succeeds; levels, tool and drag modes, transforms, extents, pending, preferences and the words that name nothing are checked before anything is stored, and the state reads back through _gedi()
global S_ADO "ged_cmd.dir"
program define try
  capture noisily `0'
  display "r(" _rc ") mode=`_gedi(mode)' drag=`_gedi(dragable)'"
end
._Gr_Global = .ged_glob.new
.g1 = .ged_gr.new
* no current graph: everything is 0, the level is still checked
try _gedi frob
try _gedi mode 99
try _gedi browser frob
try _gedi debug 5
try _gedi debug 2x
try _gedi debug 3 more
try _gedi debug
._Gr_Global.current_graph = "g1"
* a name but no graph window yet
try _gedi mode 7
gdi init 6 4 255 255 255, live
gdi end
display "[`_gedi(mode)'] [`_gedi(dragable)'] [`_gedi(dragging)']"
try _gedi mode 3
try _gedi mode 5
try _gedi mode 3
try _gedi mode 0
try _gedi mode 7
try _gedi mode
try _gedi mode 3 4
try _gedi mode 03
try _gedi dragable 2
try _gedi dragable abc
try _gedi dragable 2
try _gedi dragable 4
try _gedi dragable 3x
try _gedi xtransform log
try _gedi xtransform sqrt
try _gedi ytransform linear
try _gedi cursor spin
try _gedi frob
try _gedi Mode 3
try _gedi browser frob
try _gedi rightmenu frob
try _gedi rightmenu add x
try _gedi gridinit
try _gedi gridinit x
try _gedi pointonobject 1 y
try _gedi pointonobject 1 2
* the line is printed again at levels 2 and 4 only
_gedi debug 1
_gedi mode 3
_gedi debug 2
_gedi mode 3
_gedi debug 3
_gedi mode 3
_gedi debug 4
_gedi mode 3
_gedi debug 0
* extents: objects must exist, numbers must be coordinates
try _gedi extent "textbox" ".g1.t" 1.9 2 3 4
try _gedi extent "textbox" ".g1.nosuch" 1 2 3 4
try _gedi extent "textbox" ".g1.t" 1e300 2 3 4
try _gedi extent "textbox" ".g1.t" 1 -3e9 3 4
try _gedi extent "textbox" ".g1.t" 1 2 . 4
try _gedi extent "textbox" ".g1.t" 1 2 3 four
try _gedi extent "textbox" ".g1.t" 1 2 3 4 5
local k33 : display _dup(33) "k"
try _gedi extent "`k33'" ".g1.t" 1 2 3 4
try _gedi extent "`k33'k" ".g1.t" 1 2 3 4
try _gedi extent "" "" 0 0 1 1
try _gedi pending 1 x
try _gedi pending x
try _gedi pending 1e300
try _gedi undo 1e300 "Undo move"
try _gedi redo abc "Redo"
try _gedi toolbar frob .g1.k
try _gedi toolbar none a b
try _gedi toolbar textbox .g1.nosuch
try _gedi toolbar textbox
try _gedi toolbar key_rectangle .g1.k 2
try _gedi toolbar textbox .g1.t 1 2
* preferences: keys of 96 characters at most, values of 498
try _gedi pref grp nm abc
display "[`_gedi(pref grp nm)'] [`_gedi(pref grp other)'] [`_gedi(pref)']"
local g91 : display _dup(91) "g"
local g92 : display _dup(92) "g"
try _gedi pref `g91' nm long
display "[`_gedi(pref `g91' nm)']"
try _gedi pref `g92' nm long
display "[`_gedi(pref `g92' nm)']"
local v100 : display _dup(100) "v"
local v98 : display _dup(98) "v"
local v498 `v100'`v100'`v100'`v100'`v98'
local v499 `v498'v
try _gedi pref grp big `v499'
local got `_gedi(pref grp big)'
local n : length local got
display `n' "`=substr("`got'", 1, 3)'"
try _gedi pref grp big `v498'
local got `_gedi(pref grp big)'
local n : length local got
display `n' "`=substr("`got'", 1, 3)'"
try _gedi pref grp two second
try _gedi prefclear grp nm
display "[`_gedi(pref grp nm)'] [`_gedi(pref grp two)']"
try _gedi prefclear grp
display "[`_gedi(pref grp two)'] [`_gedi(pref grp big)']"
try _gedi prefclear `g92'
* a dialog name is never cut
try _gedi showdialog `k33' .g1.t
try _gedi showdialog gr_ed_x .g1.nosuch
