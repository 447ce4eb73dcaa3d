* an if / else if / else chain runs the first branch whose condition holds, or its final else when none does: chains of 2 to 4 branches with each branch true in turn, block and one-line forms, in programs, in a do-file's loop and in the do-file itself
local m a
if "`m'" == "a" {
  display "branch a"
}
else if "`m'" == "b" {
  display "branch b"
}
else {
  display "branch other"
}
program define chain4
  args m
  if "`m'" == "a" {
    display "4 a"
  }
  else if "`m'" == "b" {
    display "4 b"
  }
  else if "`m'" == "c" {
    display "4 c"
  }
  else {
    display "4 other"
  }
end
program define chain3
  args m
  if "`m'" == "a" {
    display "3 a"
  }
  else if "`m'" == "b" {
    display "3 b"
  }
  else {
    display "3 other"
  }
end
program define chain2
  args m
  if "`m'" == "a" {
    display "2 a"
  }
  else {
    display "2 other"
  }
end
program define line4
  args m
  if "`m'" == "a" display "4 line a"
  else if "`m'" == "b" display "4 line b"
  else if "`m'" == "c" display "4 line c"
  else display "4 line other"
end
program define line3
  args m
  if "`m'" == "a" display "3 line a"
  else if "`m'" == "b" display "3 line b"
  else display "3 line other"
end
program define mixed
  args m
  if "`m'" == "a" {
    display "mixed a"
  }
  else if "`m'" == "b" display "mixed b"
  else if "`m'" == "c" {
    if "`m'" == "c" {
      display "mixed c"
    }
    else {
      display "mixed c, inner else"
    }
  }
  else display "mixed other"
end
foreach m in a b c d {
  display "-- `m'"
  chain4 `m'
  chain3 `m'
  chain2 `m'
  line4 `m'
  line3 `m'
  mixed `m'
}
foreach m in a b c d {
  display "-- loop `m'"
  if "`m'" == "a" {
    display "loop a"
  }
  else if "`m'" == "b" {
    display "loop b"
  }
  else if "`m'" == "c" {
    display "loop c"
  }
  else {
    display "loop other"
  }
}
foreach m in a b c d {
  include control_else_if.d/chain.do
}
