* fdadescribe: the members of a file and their variables listed into r(); a named member, a missing one, no members and a read error
fdadescribe two
return list
fdadescribe two, member(B)
return list
capture noisily fdadescribe two, member(zz)
display _rc
return list
capture noisily fdadescribe nomember
display _rc
capture noisily fdadescribe partial
display _rc
return list
capture noisily fdadescribe two, member(a b)
display _rc
