* references folded when the expression is compiled: _pi, byte order, type limits, stored results, value labels
display _pi
display byteorder()
display epsdouble() == 2^-52
display maxbyte() + minbyte()
display r(nosuch)
display e(sample)
display ("x":nosuch)
display c(born_date)
