* trace output: separators, echoed and expanded lines, lines read past, depth numbers
program define hi
display "hello"
end
program define two
local x 5
display `x'
if 0 {
  display "no"
}
hi
end
set trace on
hi
two
set tracenumber on
two
set tracenumber off
set tracedepth 1
two
set trace off
