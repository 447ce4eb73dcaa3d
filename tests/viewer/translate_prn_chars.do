* translate to the printer keeps the characters of the text: bytes of accented letters, of the pound and euro signs and of a dash print as those characters, from a Qtag file and from the Results window; a byte the code page leaves undefined prints as "?"
log using lat.qtag, replace
foreach b in 233 239 163 128 255 150 129 {
  display "byte `b': [" char(`b') "]"
}
log close
translate lat.qtag q.prn, translator(qtag2prn)
translate @Results r.prn, translator(Results2prn)
