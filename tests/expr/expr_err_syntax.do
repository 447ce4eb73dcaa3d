* an operator without its right operand fails
display 1 +
