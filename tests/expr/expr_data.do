* expressions over a dataset: subscripts, abbreviations, variables before scalars; format assigns, checks and lists
do expr_data.steps.txt, nostop
