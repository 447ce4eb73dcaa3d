* cond() with one argument fails
display cond(1)
