* expansion failures and increments that fail: the file runs on under nostop
do macro_errors.d/lines, nostop
