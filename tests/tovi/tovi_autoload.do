* the autoloader and foreign or damaged containers: .to before or after libraries, version notes, big-endian directories, refusals
tovi real scalar lf1(real scalar x) return(x+1)
tovi_tosave lf1
tovi_clear
tovi real scalar lf1(real scalar x) return(x+100)
tovi_tlib create lmine
tovi_tlib add lmine lf1()
tovi_clear
set tovilibs "lmine"
set tovitofirst on
tovi lf1(1)
tovi_which lf1()
tovi_describe, all
tovi_clear
set tovitofirst off
tovi lf1(1)
tovi_which lf1()
tovi_memory
display r(Nf_al) " " r(Mf_al)
* a second call opens no file
tovi lf1(2)
tovi_clear
* a library written by a big-endian machine
tovi_describe using lbig
set tovilibs "lbig"
tovi lf2(1)
tovi_which lf2()
* version notes: a .to too new, then a .to too old beside a library member too new
tovi_describe using lold
tovi_describe using lnew
set tovilibs "lnew"
capture noisily tovi lfx(1)
capture noisily tovi lfy(1)
capture noisily tovi_which lfy()
* damaged and foreign containers
tovi_describe using lv2
set tovilibs "lv2"
tovi lf1(5)
tovi real scalar lf3(real scalar x) return(x+3)
capture noisily tovi_tlib add lv2 lf3()
display _rc
foreach f in lv1 lv4 lmagic lshort lcount lcap loff lname {
  capture noisily tovi_describe using `f'
  display _rc
}
erase lf1.to
tovi_clear
set tovilibs "lsize;lcode"
capture noisily tovi lf1(1)
tovi lf2(1)
