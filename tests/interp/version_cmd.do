* version: show, set with and without missing, the prefix form, too new
version
version 7, missing
version
version 7
version
version 10
version 7: display 1
version
version 11
