* an invalid format fails
display %9.9f 1
