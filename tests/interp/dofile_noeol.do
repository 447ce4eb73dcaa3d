* a last line without a line end is not run
foo