* prefixes: quietly, noisily and capture hide or show output and capture keeps going
quietly macro list S_ADO
quietly noisily macro list S_ADO
capture quietly macro list S_ADO
capture foo
display _rc
capture: foo
display _rc
quietly display 1
quietly noisily display 2
capture quietly display 3
capture macro list S_ADO
display _rc
capture noisily foo
capture quietly foo
display 5
display _rc
capture noisily timer on
display _rc
macro list S_ADO
capture noisily break : display 1
display _rc
capture noisily nobreak macro list S_ADO
nobreak quietly macro list S_ADO
push macro list S_ADO
