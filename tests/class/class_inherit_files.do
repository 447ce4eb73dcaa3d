* a class named in an inherit list is loaded from its file (at the console and inside another class file), and two files that inherit each other are refused
global S_ADO "class_inherit_files.dir"
class top { double t }, inherit(inh_d)
class _dmm top.d
display r(data)
class user { inh_c m }
class _dmm user.m.c
display r(data)
class _dmm user.m.d
display r(data)
capture noisily class user2 { inh_a m }
display _rc
capture noisily class _dmm inh_a
display _rc
