* a number added to a string fails
display 1 + "a"
