* confirm: each test that passes returns 0 silently; failures print one message with 6, 7 or the check's own code
do confirm.steps.txt, nostop
