e
foo
