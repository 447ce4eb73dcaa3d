* expressions that fail: lexer, kinds, calls, nesting, sums, matrices, names and the limits of pools and programs
do expr_errors.steps.txt, nostop
