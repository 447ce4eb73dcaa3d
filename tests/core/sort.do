* sort: numbers, ties, stability, ranges, strings and missing values
do sort.steps.txt, nostop
