* set value readers and ranges: words where numbers or on/off belong, values out of range, words after a value; each failure keeps the setting
do set_ranges.steps.txt, nostop
