foo
bar
