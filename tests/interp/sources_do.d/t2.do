exi
foo
