* a name that is no variable or scalar fails
display nosuch
