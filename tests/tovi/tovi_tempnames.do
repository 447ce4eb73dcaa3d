* temporary names and system values from Tovi: one counter shared with tempvar, counts rounded and refused without overflow, file names in the temporary folder with no file made, and c() of numbers, texts and unknown names
drop _all
tovi a = nv_tempname(); a; strlen(a); substr(a, 1, 2); a == nv_tempname()
tempvar t
display "`t'"
tovi b = nv_tempname(); b; b != "`t'" & b != a
tovi rows(nv_tempname(0)), cols(nv_tempname(0)), cols(nv_tempname(2.5)), cols(nv_tempname(2.4)), cols(nv_tempfilename(3))
tovi nv_tempname(2)
capture noisily tovi nv_tempname(-1)
capture noisily tovi nv_tempname(.)
capture noisily tovi nv_tempname("1")
capture noisily tovi nv_tempname((1, 2))
tovi f = nv_tempfilename(); pathisabs(f), strpos(f, pwd() + "tmp/") == 1, _fopen(f, "r") < 0, f != nv_tempfilename()
tovi c("os"); eltype(c("maxvar")); c("maxvar") == c("maxvar") + 0; eltype(c("nosuch")); c("nosuch") == ""
capture noisily tovi c(1)
capture noisily tovi c(("os", "os"))
tovi nv_estversion()
