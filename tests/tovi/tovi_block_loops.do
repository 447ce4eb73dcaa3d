* Tovi blocks up to end inside loop bodies in a do-file: each pass runs the
* block with that pass's macros; skipped blocks and loop control still work
forvalues i = 1/2 {
  tovi
  x = `i'
  x
  end
}
display "after forvalues"
* while, with the one-letter form and Tovi braces inside the block
local n = 0
while `n' < 2 {
  local ++n
  t
  y = `n' * 10
  for (k = 1; k <= 2; k++) {
    y + k
  }
  end
}
* foreach, the colon form, a string built from the loop macro
foreach w in a bc "d e f" {
  tovi:
  s = "`w'"
  strlen(s)
  end
}
* nested loops: the inner body's block sees both macros
forvalues i = 1/2 {
  foreach j of numlist 3 4 {
    tovi
    `i' * `j'
    end
  }
  display "outer pass `i'"
}
* a loop that never runs reads its block past
forvalues i = 1/0 {
  tovi
  "never shown"
  end
}
local n = 5
while `n' < 2 {
  tovi
  "never shown"
  end
}
* a block inside if 0, a block skipped by continue, a prefixed block
forvalues i = 1/3 {
  if 0 {
    tovi
    "never shown"
    end
  }
  if `i' == 2 {
    continue
  }
  quietly tovi
  z = `i'
  "quiet"
  end
  tovi: z
}
* continue, break after a block ends the loop
forvalues i = 1/5 {
  tovi
  `i' + 100
  end
  if `i' == 2 continue, break
}
* an error in a tovi: block under capture skips the rest of the block
forvalues i = 1/2 {
  capture tovi:
  nosuchfunction(`i')
  "never shown"
  end
  display "pass `i' rc " _rc
}
* an error in a tovi: block stops the loop with its code
capture noisily forvalues i = 1/2 {
  tovi:
  nosuchfunction(`i')
  end
}
display "rc after the loop: " _rc
* a loop inside a program: the one-line form sees the loop macro
program define lp
  forvalues i = 1/2 {
    tovi: `i' + 1000
  }
end
lp
* exit inside the loop leaves the do-file after the block ran once
forvalues i = 1/2 {
  tovi
  `i' * -1
  end
  if `i' == 1 exit
}
display "never shown"
