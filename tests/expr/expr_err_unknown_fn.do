* function names are case-sensitive fails
display Cond(1,2,3)
