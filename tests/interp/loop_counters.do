* A loop counter counted up from the text of the previous pass reads as the number written afresh would: carries, signs, steps and the edge of whole-number text
forvalues i = 0/12 {
display "`i'"
}
forvalues i = 95/101 {
display "`i'"
}
forvalues i = 999/1001 {
display "`i'"
}
forvalues i = -2/2 {
display "`i'"
}
forvalues i = 999999999999997/1000000000000002 {
display "`i'"
}
forvalues i = 9 10 to 12 {
display "`i'"
}
forvalues i = 8(1)11 {
local i = `i' * 100
display "`i'"
}
