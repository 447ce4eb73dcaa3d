# The listings shown before the Break came differ from run to run.
/^\. dbg$/,/^debug class 1$/{/^\. dbg$/b;/^debug class 1$/b;d}
