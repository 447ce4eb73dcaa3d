* by: groups of sorted data for generate, replace and drop, _n and _N per group, errors
do by_prefix.steps.txt, nostop
