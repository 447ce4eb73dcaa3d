* prefixes: quietly, noisily and capture hide or show output and capture keeps going
quietly macro list S_ADO
quietly noisily macro list S_ADO
capture quietly macro list S_ADO
capture foo
capture: foo
capture noisily foo
capture quietly foo
macro list S_ADO
capture noisily break : macro list S_ADO
capture noisily nobreak macro list S_ADO
nobreak quietly macro list S_ADO
push macro list S_ADO
