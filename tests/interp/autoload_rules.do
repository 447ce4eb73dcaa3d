* the autoloader's refusals, a failed load, subprograms, the adosize budget
* and discard
global S_ADO "autoload_rules.dir"
foo a b
program dir
capture noisily a-b
display _rc
capture noisily nosuch
display _rc
* names are case-exact: Foo.ado is another file
capture noisily Foo a
display _rc
capture noisily other
display _rc
capture noisily quietly bad
display _rc
* the failed load dropped foo and the subprogram other.bar
program dir
sub
program list sub
program drop sub
program dir
set adosize 10
big1
big2
program dir
huge
program dir
discard
capture noisily program list foo
display _rc
foo again
program dir
