* forvalues with an empty body: the trace of its passes, nested loops, the older form, and the lines after it
program define emptyloop
  forvalues i = 1/3 {
  }
  display "after: [`i']"
end
program define commentloop
  forvalues i = 1/2 {
  * nothing but a comment
  }
  display "comment: [`i']"
end
set trace on
emptyloop
commentloop
set trace off
emptyloop
commentloop
forvalues i = 1/2 {
  forvalues j = 1/1000 {
  }
  display "outer `i' [`j']"
}
version 7
forvalues i = 1/3 {
}
version 10
forvalues i = 3(-1)1 {
  }
display "end [`i']"
forvalues i = 1/3 {

* a comment, then a blank line

}
display "blank [`i']"
