* class files along the ado path: class try makes x of class t with the member myt2 of class t2 and empties it (t2's destructor runs once), class free x runs t's; pgmdir lists t's programs; an error in a class file ends the declaration that needed it
global S_ADO "class_files.dir"
class try
class _dmm x.a
display r(data)
capture noisily class _dmm x.myt2
display _rc
class free x
class pgmdir t
display "`r(names)'"
capture noisily class dd { nosuch2 m }
display _rc
class free _all
class dd2 { t m }
class _dmm dd2.m.a
display r(data)
class base4 { double q = 4 }
class free _all
class base4 { double q = 4 }
class dd4 { t m }, inherit(base4)
class _dmm dd4.q
display r(data)
class _dmm dd4.m.a
display r(data)
