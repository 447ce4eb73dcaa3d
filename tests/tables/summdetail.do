* summarize, detail: percentiles, extremes, moments and their r() results
do summdetail.steps.txt, nostop
