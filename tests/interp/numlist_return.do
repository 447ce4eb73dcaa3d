* r(numlist) in return list: the text macro listed and a long one cut at the line size; held and restored as text
numlist "1/3"
return list
_return hold A
return list
_return restore A, hold
return list
_return restore A, hold
display "`r(numlist)'"
numlist "1/100"
display c(linesize)
return list
