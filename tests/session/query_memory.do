* query memory with its r() values, the output section after the old paging number, the build date, and words query does not know
set more 5
query memory
display r(memory) " " r(m_matsize) " " r(m_memory) " " r(maxvar) " " r(matsize) " " r(m_maxvar)
query output
query born
display "$S_1"
capture noisily query debug
display _rc
query o
