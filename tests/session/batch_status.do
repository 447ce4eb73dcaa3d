* a batch run tells the shell whether it failed and writes no standard output
display "runs"
