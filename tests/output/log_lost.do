* A log that stops writing (its file full) says so once, on the Results stream whatever the output level; log query and log close of it give 693, the log is closed all the same, and the other logs go on whole
log using full.log, replace text
display "one"
display "two"
capture noisily log query
display _rc
capture noisily log close
display _rc
capture noisily log query
display _rc
* a Qtag log fails with its header, at once
log using full.qtag, replace qtag name(q)
display "three"
capture noisily log close q
display _rc
* a log whose first write is its closing
log using full.log, replace text name(c)
capture noisily log close c
display _rc
* beside a log that writes, under quietly, and paused after the failure
log using whole.log, text name(w)
quietly {
  log using full.qtag, replace qtag name(qq)
  display "four"
}
display "five"
log off qq
capture noisily log query qq
display _rc
capture log close qq
display _rc
log close w
type whole.log
* the same name and file once more: a fresh log, which fails afresh
log using full.log, replace text name(qq)
display "six"
capture log close qq
display _rc
* a log that writes is closed with 0
log using last.log, text
capture noisily log close
display _rc
