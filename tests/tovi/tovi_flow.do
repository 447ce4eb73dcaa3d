* every operator family and control statement run end to end, with the optimizer off and on and with line numbers recorded
set tovioptimize off
do tovi_flow.inc
set tovioptimize on
do tovi_flow.inc
set tovilnum on
do tovi_flow.inc
set tovilnum off
