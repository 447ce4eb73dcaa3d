* t is the matrix language as tovi is: the one-line forms, a block ended by end, t: with its own rules, and a t block read past while lines are skipped
t: y = 3
t: y + 1
t y * 2
t
z = y * 2
z
end
capture noisily t:
q = (1,2)+1
q = 4
end
display _rc
if 0 {
  t
  x = 1
  end
  display "inside"
}
display "after"
if 0 {
  t:
  x = 1
  x = 2
  end
}
display "after two"
* the one-line forms in a program, in a branch taken and one not taken
program define skipper
  if 0 {
    t: w = 2
    display "not shown"
  }
  else {
    t: w = 5
  }
  t: w
end
skipper
* a t block in a nested branch not taken
if 1 {
  if 0 {
    t
    v = 1
    v = 2
    v = 3
    end
  }
  display "nested"
}
* a statement that fails is the language's failure
capture noisily t: nosuchfunction(1)
display _rc
* words that are not t or tovi
capture noisily tov
display _rc
capture noisily T
display _rc
* a t block that no end closes before its do-file ends
capture noisily do tovi_t_word.dir/open.do
display _rc
