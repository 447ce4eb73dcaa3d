program define bad
display 1
