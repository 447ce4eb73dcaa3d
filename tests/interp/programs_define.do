* programs: define, run, list, drop, redefine after drop, a name that reads as a subcommand
program define hi
display "hello"
end
hi
program list hi
program drop hi
program define hi
  display   "a   b"  
end
hi
program list hi
program define p, rclass
display c(version)
end
program list p
program d
display "d runs"
end
d
version 7
program define old
display c(version)
end
version 10
old
program define hi
