* numlist: ranges, steps, to and colon forms, options and every refusal with its return code
numlist "1/5"
display "`r(numlist)'"
numlist "5/1"
display "`r(numlist)'"
numlist "0(.1)1"
display "`r(numlist)'"
numlist ".1(.1).5"
display "`r(numlist)'"
numlist "2 4 to 10"
display "`r(numlist)'"
numlist "10 8:2"
display "`r(numlist)'"
numlist "1 . 3", missingokay
display "`r(numlist)'"
capture noisily numlist "4 to 10"
display _rc
capture noisily numlist "2 2 to 10"
display _rc
capture noisily numlist "1 2", min(3)
display _rc
capture noisily numlist "1/4", max(3)
display _rc
capture noisily numlist "5/1", ascending
display _rc
capture noisily numlist "1/3 2", ascending
display _rc
capture noisily numlist "1 2", range(>=2)
display _rc
capture noisily numlist "1.5", integer
display _rc
capture noisily numlist "1 . 3"
display _rc
