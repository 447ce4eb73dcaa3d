* macro list, drop and shift: names checked before anything is listed or dropped
do macro_list.d/lines, nostop
