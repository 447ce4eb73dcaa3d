* list refuses bad option sets and variables with the system's codes
use list_errors.data.dta
do list_errors.steps.txt, nostop
