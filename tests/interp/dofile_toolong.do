* a do-file line past the command-line limit ends the file with 1004
run dofile_toolong.d/long
