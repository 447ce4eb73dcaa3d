* a posted matrix where a number is wanted fails
display e(b)
