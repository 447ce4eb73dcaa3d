* _return: hold empties r(), restore with and without hold, ten sets at most, drop and dir
timer on 3
quietly timer list
_return hold A
return list
capture noisily _return hold A
_return restore A, hold
return list
_return restore A, hold
return list
_return restore A
capture noisily _return restore A
capture noisily _return restore A, foo
capture noisily _return bogus
_return hold h1
_return hold h2
_return hold h3
_return hold h4
_return hold h5
_return hold h6
_return hold h7
_return hold h8
_return hold h9
_return hold h10
capture noisily _return hold h11
_return drop h3
_return hold h11
_return dir
capture noisily _return drop nosuch
_return drop _all
_return dir
_return drop _all
