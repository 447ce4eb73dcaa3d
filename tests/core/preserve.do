* preserve and restore: one snapshot per level, restored by restore or by the end of the level, S_FN and the change counter kept
do preserve.steps.txt, nostop
