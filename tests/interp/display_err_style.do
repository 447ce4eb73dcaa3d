* an unknown style word fails
display as bogus "x"
