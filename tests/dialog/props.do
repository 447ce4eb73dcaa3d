* property methods: values from numbers, globals, results and text, list expansion within its limit, tokenizing with quotes, and the parent link's missing call
.p = .d_double.new
.p.increment
.p.increment
display "`.p.value'"
.p.setvalue 5
display "`.p.value'"
capture noisily .p.setvalue "5"
display _rc
set debug on
capture noisily .p.setvalue "5"
set debug off
global G 12.5
.p.setvalue global G
display "`.p.value'"
.s = .d_string.new
.s.setvalue "ab"
.s.append "cd"
display "`.s.value'"
program define storeit, rclass
  return local name "hello there"
end
storeit
.s.setvalue r(name)
display "`.s.value'"
.s.setvalue "1/3 7"
.s.expandNumlist
display "[`.s.value']"
.s.setvalue "a/b"
.s.expandNumlist
display "[`.s.value']"
.s.setvalue "1/1000"
.s.expandNumlist
display "`:word count `.s.value''"
.s.setvalue "1/1600"
capture noisily .s.expandNumlist
display _rc " `.s.value'"
.a = {}
.s.setvalue `"x y "p q""'
.s.tokenize a
display "`.a.arrnels' [`.a[3]']"
.s.setvalue `"x "p"'
capture noisily .s.tokenize a
display _rc " `.a.arrnels' [`.a[1]']"
.b = .d_boolean.new
.b.settrue
display `.b.value'
.b.setfalse
display `.b.value'
.b.settrue
.b.storeClsObjectExists nosuch
display `.b.value'
.arr = {1, 2, 3}
.p.storeClsArraySize arr
display `.p.value'
.words = {"a b", "c"}
.s.storeClsArrayToQuotedStr words
display `"[`.s.value']"'
.s.storeDialogClassName
display "[`.s.value']"
.q = .d_parent.new
.q._dlg_rsrcname = "arr"
capture noisily .q.callthru
display _rc
