* program definitions refused, a definition cut short by the end of its
* file, and a running program that drops itself
program define hi
display "hello"
end
capture noisily program define hi
display _rc
capture noisily program define 1x
display _rc
capture noisily program define pb, byable(recall, bogus)
display _rc
program define pr, byable(recall, noheader)
end
program define po, byable(onecall) sortpreserve
end
capture noisily program define pq, bogus
display _rc
capture noisily program dir extra
display _rc
capture noisily program list nosuch
display _rc
capture noisily do programs_errors.d/unend
display _rc
capture noisily program list unend
display _rc
program define selfdrop
program drop selfdrop
display "still here"
end
selfdrop
program list selfdrop
program drop _all
program dir
