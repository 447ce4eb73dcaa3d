* by with a command that prints group headers: values by format, rc0, quietly, _n in subscripts
do by_headers.steps.txt, nostop
