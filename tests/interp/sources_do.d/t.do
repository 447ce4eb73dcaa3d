exit
foo
