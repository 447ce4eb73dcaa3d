* the definer: quotes, drops, increments and = exp, each failure leaving the old value
do macro_define.d/lines, nostop
