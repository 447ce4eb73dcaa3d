* the text readers take fields and lines straight from their blocks: on files where they fall on block ends in every way, the values, types and notes are those of the reading character by character
set memory 20m
insheet using t.csv, clear
display "`:type a' `:type b' `:type s'"
summarize
list in 1/8
list in 11995/l
insheet using t.csv, clear double
display "`:type b'"
summarize b
quietly infile a b str20 s using t.csv, clear
display _N
display "`:type a' `:type b'"
summarize
list in 1/6
infix id 1-7 x 8-17 str s 18-21 using t.raw, clear
summarize
list in 11998/l
