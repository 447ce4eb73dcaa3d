* loops over real scalars keep their values, messages and codes: a variable changing type or shape mid-loop, missing values, counters past 32-bit and exact-integer counts, subscripts out of range, recursion, with the optimizer off and on, and line numbers and code positions recorded
set tovioptimize off
do tovi_scalarloops.inc
set tovioptimize on
do tovi_scalarloops.inc
set tovilnum on
set tovidebug on
do tovi_scalarloops.inc
set tovidebug off
set tovilnum off
