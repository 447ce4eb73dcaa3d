* memory: r() results of a fresh data area, quiet and noisy, the report's lines, and nothing may follow the word
quietly memory
display r(N_cur) " " r(N_curmax) " " r(k_cur) " " r(w_cur) " " r(size_ptr) " " r(M_dyn) " " r(k) " " r(width) " " r(n_repart)
display r(M_total) " " r(M_data) " " r(matsize) " " r(M_matsize) " " r(adosize) " " r(n_shift)
memory
display r(M_total)
capture memory junk
display _rc
