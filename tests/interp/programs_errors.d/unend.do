program define unend
display 1
