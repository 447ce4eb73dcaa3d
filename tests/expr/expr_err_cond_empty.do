* cond() with an empty argument fails
display cond(1,,2)
