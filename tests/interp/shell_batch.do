* the shell escapes in batch mode: every form is ignored, with rc 0
capture noisily shell echo x
display _rc
capture noisily !echo y
display _rc
capture noisily xshell echo z
display _rc
capture noisily !!echo w
display _rc
shell
