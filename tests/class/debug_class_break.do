* a Break while debug class lists 100,000 items ends the listing with r(1) and leaves every item in the store
.arr = {}
forvalues i = 1/100000 {
  .arr[`i'] = `i'
}
program dbg
  forvalues i = 1/100000 {
    capture noisily debug class
    if _rc {
      display "debug class " _rc
      exit
    }
  }
end
display "listing"
dbg
display "`.arr.arrnels' `.arr[100000]'"
debug class, summary
