* inviewer in batch mode: the command runs as usual, an optional colon is skipped, and its failure does not end the caller
inviewer display 1
inviewer : display 2
inviewer nosuchcommand
display "after"
