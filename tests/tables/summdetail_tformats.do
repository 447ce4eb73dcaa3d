* summarize, detail format takes every date and time format for a date: the columns move by what the first percentile is narrower than nine columns, one wider prints in the plain format of its own kind, and the spread and shape statistics print in %9.0g
set obs 20
generate x = 1000 + _n*37
foreach f in %td %tdDD/NN/CCYY %d %dD/N/Y %-td %tw %tm %tq %th %ty %tc %tC %tg {
format x `f'
summarize x, detail format
}
