* a negative repeat count fails
display _dup(-1) "x"
