* query memory and the output section after the old paging number
set more 5
query memory
query output
query born
query o
