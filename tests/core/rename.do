* rename: refused names, the label and characteristics follow, data changed
do rename.steps.txt, nostop
