* by: groups of sorted data for generate and replace, _n and _N per group, errors
do by_prefix.steps.txt, nostop
