* a Break inside a capture block read from a do-file ends the block as a block: the rest of it is read past, _rc is 1 and the do-file goes on, at the top level and in a nested do, with a loop or plain commands inside; the shapes run as programs stay as they were
capture {
  noisily display "block " 1 " running"
  while 1 {
  }
  noisily display "not reached"
}
display "rc " 1 ": " _rc
capture {
  noisily display "block " 2 " running"
  sleep 600000
  noisily display "not reached"
}
display "rc " 2 ": " _rc
do capture_block_break.nested
display "the outer do-file goes on"
capture noisily forvalues i = 1/2000000000 {
  if `i' == 1 display "block " 5 " running"
}
display "rc " 5 ": " _rc
forvalues j = 1/1 {
  capture {
    noisily display "block " 6 " running"
    while 1 {
    }
    noisily display "not reached"
  }
  display "rc " 6 ": " _rc
}
quietly {
  capture {
    noisily display "block " 7 " running"
    while 1 {
    }
    noisily display "not reached"
  }
  noisily display "rc " 7 ": " _rc
}
version 7
capture {
  noisily display "block " 8 " running"
  while 1 {
  }
  noisily display "not reached"
}
display "rc " 8 ": " _rc
version 10
display "the do-file goes on"
