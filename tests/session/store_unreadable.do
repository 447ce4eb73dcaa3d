* a settings store that cannot be read gives the defaults and one start-up note
display c(maxiter) " " c(level)
