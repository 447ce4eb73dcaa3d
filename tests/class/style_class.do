* named styles: setstyle reads a style once and shares its attributes, a name found nowhere takes the scheme's default after a note, a scheme that names no style changes nothing, setting names the style applied, _reset_attrib and _restyle check their arguments, a subclass's _unabbrev completes names, and a missing scheme object is a note
global S_ADO "style_class.dir"
.sch = .scheme.new
set curscm sch
stypop populate __STYLES linestyle
.l = .linestyle.new
.l.setstyle, style(red)
display "`.l.color' `.l.styledex' `.l.width'"
.l.setstyle, style(red)
display "`.l.color' `.l.styledex'"
.sch.linestyle._refs[1].width = 42
display "`.l.width'"
.l2 = .linestyle.new, style(blue)
display "`.l2.color' `.l2.styledex' `.l2.setting'"
.l.setstyle, style(nosuch)
display "`.l.color' `.l.styledex' `.l.setting'"
global SCHEME_EMPTY 1
.l.setstyle, style(scheme)
display "`.l.color' `.l.styledex'"
global SCHEME_EMPTY
.l.setstyle
.l.setstyle, style()
.l.setstyle, style(l2)
.l.setstyle, style(.l2)
.l.color_hasset = 1
.l._reset_attrib .sch.linestyle._refs[1] color
display "`.l.color'"
.l._reset_attrib .sch.linestyle._refs[1] styledex
display "`.l.styledex'"
capture noisily .l._reset_attrib .sch.linestyle._refs[1] nosuch
display _rc
.l._reset_attrib .nosuchobj color
capture noisily .l._restyle x
display _rc
.l._restyle 2
display "`.l.setting' `.l.color'"
.l._restyle 7
display "`.l._unabbrev  some  words '|"
.m = .mystyle.new
.m.proxy = "linestyle"
.m.setstyle, style(r)
display "`.m.color' `.m.styledex'"
set curscm nosuchscheme
capture noisily .l.setstyle, style(red)
display _rc
