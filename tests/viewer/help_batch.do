* console help in batch mode without loghelp is refused with a note, rc 0, and prints no help
global S_ADO "help_batch.hf;BASE"
capture noisily chelp foo
display _rc
capture noisily man foo
display _rc
