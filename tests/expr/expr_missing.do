* missing values in arithmetic, logic, cond() and comparisons, under the modern and the old rules
display 5/0
display 1 + .a
display . & 0
display . | 0
display !.
display cond(.,1,2)
display cond(.,1,2,3)
display cond(0,"a","b")
display .a == .b
version 7: display .a == .b
display . < .a
version 7: display . < .a
display ("B" < "a")
display missing(1,"",2)
