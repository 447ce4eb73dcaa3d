* calls of small arithmetic functions from scalar loops give the results, truth, messages and codes of the calls themselves: a body replaced between calls by one of the same length, real then complex, string or matrix arguments, arguments the callee changes, recursion to the call-depth limit, missing values, comparisons and logic, too many arguments or literals, and errors in a callee before a normal call, with the optimizer off and on and with line numbers recorded
set tovioptimize off
do tovi_callplans.inc
set tovioptimize on
do tovi_callplans.inc
set tovilnum on
do tovi_callplans.inc
set tovilnum off
