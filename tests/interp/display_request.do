* in batch mode _request reads nothing: it says so and drops the macro
global x hello
display _request(x)
display "[$x]"
display "after" _request(x) "more"
