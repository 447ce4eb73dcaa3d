* _describe: the header, the variable table, the footer and the results
do describe.steps.txt, nostop
