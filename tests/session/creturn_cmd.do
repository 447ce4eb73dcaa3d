* creturn list runs and refuses other forms; c() values of the system, the version and flavour, and the debug poll settings
do creturn_cmd.steps.txt, nostop
