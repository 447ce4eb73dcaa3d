* drop and keep: observations by if and in, variables, the change counter, _all
do dropkeep.steps.txt, nostop
