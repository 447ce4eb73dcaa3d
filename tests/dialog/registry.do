* built-in dialog classes exist on first demand with their prototypes and superclasses, their class program runs _a_cls_msg, and names that differ in case or are prefixes are not built in
global S_ADO "registry.dir"
capture noisily d_checkbox
display _rc
.c = .d_checkbox.new
display "`.c.value'"
display `.c.disabled' `.c.hidden'
capture noisily d_checkbox
display _rc
.r = .d_radio.new
display `.r.value'
.b = .d_button.new
capture noisily class inspect b.value
display _rc
.p = .d_pstring.new
display "[`.p.value']"
display `.p.isofclass d_persistent' `.p.isofclass d_string' `.p.isofclass d_property'
.k = .d_position.new
display `.k.xloc' `.k.yloc'
.s = .d_spinner.new
display "`.s.value'"
.t = .d_textbox.new
capture noisily class inspect t.value
capture noisily .x = .D_checkbox.new
display _rc
capture noisily .x = .d_chi.new
display _rc
.x = .d_Checkbox.new
display `.x.own'
capture noisily class inspect x.disabled
