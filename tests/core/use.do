* use: files, ranges, conditions, subsets, refused and damaged files, fix-ups
do use.steps.txt, nostop
