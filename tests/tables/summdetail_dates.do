* summarize, detail format of a date variable: the columns move by what the date is narrower than nine, a date wider than nine shows as %d, and the spread and shape statistics print as numbers
set obs 6
generate d = 365 * _n + 40 * _n^2
foreach f in %dM_d,_CY %d %dD/N/Y %dy %9.2f {
format d `f'
summarize d, detail format
}
summarize d, detail
