display "in the file"
t
x = 1
