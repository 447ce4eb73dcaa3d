* _cls lines in a class body run the rest of the line as a dot line while the definition is read, in order, each line expanded after the one before ran
class cc {
  double a = 1
  _cls .gz = 42
  _cls .gs = "some text"
  _cls
  _cls .gy = `.gz' + 1 }
display "`.gz' `.gs' `.gy'"
.o = .cc.new
display "`.o.a'"
* the line runs once, when the class is defined, and not for new instances
.gz = 7
.p = .cc.new
display "`.gz'"
* a _cls line that fails makes the definition fail and leaves no class
capture noisily class dd {
  double a = 1
  _cls .nosuch.member.call
  double b = 2
}
display _rc
capture noisily .q = .dd.new
display _rc
* a word longer than _cls is a member declaration of that class
capture noisily class ee {
  _clsx m
}
display _rc
* in a class file, a _cls line that looks a name up while the class's programs are not yet defined runs the file once
global S_ADO "class_body_cls.dir"
.c = .cf.new
display "`.cfcount' `.cfnext' `.c.a'"
.d = .cf.new
