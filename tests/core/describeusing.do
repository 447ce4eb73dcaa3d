* describe using: a file listed without loading it, its results, the short and variable-list forms, and the names it does not hold
do describeusing.steps.txt, nostop
