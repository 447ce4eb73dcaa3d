* summarize: the table, r() and the numbered slots, weights, options and errors
do summarize.steps.txt, nostop
