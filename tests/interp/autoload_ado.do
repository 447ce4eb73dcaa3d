* autoload along S_ADO: silent loads, program dir, subprograms, discard
global S_ADO "autoload_ado.dir"
foo a b
program dir
sub
program list sub
program drop sub
discard
program dir
foo again
program dir
other
