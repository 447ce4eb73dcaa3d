* operator precedence, unary minus under old versions, numeric literals and the end of an expression
display 2 - 3 - 4
display 2 ^ 3 ^ 2
display -2 ^ 2
version 4: display -2 ^ 2
display 3 <= 2 < 1
display 2*-3
display 1.8x+3
display 1e+2-1
display 1 2
display 1+1, 2
