* an extra closing parenthesis fails
display 1 + 2)
