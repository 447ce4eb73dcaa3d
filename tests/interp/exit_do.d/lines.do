do exit_do.d/seven
do exit_do.d/zero
do exit_do.d/expr
exit, foo
exit, nuvra
exit, clear(1)
exit 1 2
do exit_do.d/t, nostop
do exit_do.d/old.d/file
