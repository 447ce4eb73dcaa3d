* a command word run before is looked up again when the version setting or the word changes
_estimates dir
version 7: capture noisily _estimates dir
display _rc
_estimates dir
version 7
capture noisily _estimates dir
display _rc
version 8
_estimates dir
* the same word, then a shorter abbreviation, then a word of another command
_est dir
capture noisily _es dir
display _rc
capture noisily _e dir
display _rc
_estimates dir
