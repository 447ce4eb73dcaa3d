* count, order and move
do countorder.steps.txt, nostop
