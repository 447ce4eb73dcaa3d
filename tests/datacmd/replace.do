* replace: changes counted, storage promotion and its refusal by nopromote
do replace.steps.txt, nostop
