* control base methods on control objects: setdefault by the value's type leaves the value alone, quoted numbers refused, a global's text, setoption without altvalue, withvalue without a window runs nothing
.c = .d_checkbox.new
.c.setdefault 1
display "`.c.defaultval' [`.c.value']"
capture noisily .c.setdefault "1"
display _rc
set debug on
capture noisily .c.setdefault "1"
set debug off
.e = .d_edit.new
global G some text
.e.setdefault global G
display "`.e.defaultval'"
.e.setdefault "quoted words"
display "`.e.defaultval'"
capture noisily .c.setoption x
display _rc
.c.Declare altvalue = ""
.c.setoption opt
display "`.c.altvalue'"
.c.value = 1
.c.withvalue .e.setdefault @
display "`.e.defaultval'"
capture noisily .c.withvalue nothing
display _rc
