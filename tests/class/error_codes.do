* The class system's codes: 4303 and the other internal failures print nothing, the others their text; discard clears the class store that set profiling made an object in
capture noisily error 4303
display _rc
capture noisily error 4313
display _rc
capture noisily error 4008
display _rc
capture noisily error 4001
display _rc
capture noisily error 4052
display _rc
set profiling on
discard
set profiling on
set profiling off
discard
