* a program defined while a program of the do-file runs takes its lines from the do-file, not from the running program, up to its end, and is defined at top level
program define outer
  display "outer runs"
  program define inner
end
outer
display "NEXT LINE 1"
display "NEXT LINE 2"
end
display "AFTER END"
inner
program list inner
capture noisily program list outer.inner
