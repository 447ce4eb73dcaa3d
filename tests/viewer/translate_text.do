* translate to text: pages of a Qtag log with a header line each, the logo block on page 1 only, command numbers, boxes as "-", "|" and "+"; qtag2log plain; lmargin(3) without numbers; the Results window's lines in order
program showtxt
  file open f using `1', read
  local n 0
  file read f line
  while r(eof) == 0 {
    local ++n
    if strpos(`"`macval(line)'"', "Page ") | strpos(`"`macval(line)'"', "Nuvra") | strpos(`"`macval(line)'"', "-+") | strpos(`"`macval(line)'"', "| box") | strpos(`"`macval(line)'"', "12 .") | strpos(`"`macval(line)'"', "KNOWN") {
      display `n' ": [" `"`macval(line)'"' "]"
    }
    file read f line
  }
  file close f
  display "lines: `n'"
end
program showknown
  file open f using `1', read
  file read f line
  while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "KNOWN-") & !strpos(`"`macval(line)'"', "display") {
      display `"[`macval(line)']"'
    }
    file read f line
  }
  file close f
end
log using fix.qtag, replace
display "{c TLC}{hline 5}{c TRC}"
display "{c |} box {c |}"
display "{c BLC}{hline 5}{c BRC}"
forvalues i = 1/100 {
  display "line `i'"
}
display "c5"
display "c6"
display "c7"
display "c8"
display "c9"
display "c10"
display "c11"
display "c12"
display "c13"
log close
translate fix.qtag fix.txt
showtxt fix.txt
translate fix.qtag fix3.txt, lmargin(3) logo(off)
showtxt fix3.txt
translate fix.qtag fix.log, translator(qtag2log)
showtxt fix.log
display "KNOWN-A"
display "KNOWN-B"
display "KNOWN-C"
translate @Results r.txt, header(off) logo(off)
showknown r.txt
