* set memory lays the data area out anew: macros and scalars survive it, and sizes below 100k are refused
do memset_objects.steps.txt, nostop
