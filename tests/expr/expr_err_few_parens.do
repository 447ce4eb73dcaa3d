* a missing closing parenthesis fails
display (1 + 2
