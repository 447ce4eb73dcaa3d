* view in batch mode: every form answers that batch mode ignores it, with return code 0, and runs nothing
capture noisily view help
display _rc
capture noisily view f.log, bogus
display _rc
capture noisily view
display _rc
capture noisily view nuvra display "ran"
display _rc
