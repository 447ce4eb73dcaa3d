* window in batch mode: boxes are not shown, the subcommand table by minimum abbreviation reaches the dialog and shell commands
capture noisily window stopbox note "x"
display _rc
capture noisily window stop rusure "Sure?"
display _rc
capture noisily window
display _rc
capture noisily window ma
display _rc
capture noisily window bogus
display _rc
foreach w in d dialog c m man fo fs {
  capture noisily window `w'
  display _rc
}
window push display "pushed"
