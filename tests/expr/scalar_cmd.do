* scalars: define, list newest first, use in expressions, replace, drop, and the refusals (a missing name drops nothing)
do scalar_cmd.steps.txt, nostop
