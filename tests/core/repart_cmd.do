* _repart: widen and narrow the record by hand, each from a fresh layout, the limits it refuses and the forms it does not know
do repart_cmd.steps.txt, nostop
