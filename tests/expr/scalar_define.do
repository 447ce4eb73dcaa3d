* scalars: define, list (newest first), use in expressions, replace, drop; a missing name drops nothing
scalar x = 2
scalar list x
display x*2
scalar s = "abc"
display s + "d"
scalar define y = 3
scalar list
scalar s = 1
scalar list s
scalar drop s
scalar dir
scalar drop x nosuch
