* refused control flow: each error ends its command, and the body of a
* refused loop or condition is read past, never run
capture noisily if 1 else display "b"
display _rc
capture noisily forvalues i = 1(0)3 {
  display "never"
}
display _rc
capture noisily forvalues i = 1/3 to 5 {
  display "never"
}
display _rc
capture noisily if 1
display _rc
capture noisily while 1 display 1
display _rc
capture noisily if 1 { display 1
display _rc
capture noisily continue
display _rc
capture noisily continue, bogus
display _rc
global g foreach
capture noisily $g x in a {
  display "never"
}
display _rc
capture noisily if nosuch > 0 {
  display "never"
}
display _rc
capture noisily while nosuch > 0 {
  display "never"
}
display _rc
program define inprog
capture noisily forvalues i = 1(0)3 {
  display "never"
}
display _rc
capture noisily foreach x of bogus a {
  display "never"
}
display _rc
end
inprog
capture noisily do control_errors.d/open
display _rc
