* cond() with branches of different kinds fails
display cond(1,2,"a")
