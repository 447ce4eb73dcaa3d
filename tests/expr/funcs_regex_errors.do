* pattern errors print their message and give 0
display regexm("a","a**")
display regexm("a","(")
display regexm("a",")")
display regexm("a","((((((((((a))))))))))")
display regexm("a","[b-a]")
display regexm("a","[a")
display regexm("a","*a")
display regexm("a","(a*)*")
