* value labels from Tovi: mapping values and labels both ways, loading a set, changes where the later row wins, emptied sets dropped, mismatched rows and bad names refused with nothing changed, long texts cut to 32,000 characters
drop _all
label define lab 1 "a" 2 "b" .a "m" 3 "b"
tovi nv_vlexists("lab"), nv_vlexists("none")
tovi nv_vlmap("lab", (2.5, ., 3, .a, 1))
tovi nv_vlsearch("lab", ("b", "zz", "m")); nv_vlsearch("none", "a")
tovi v = t = .; nv_vlload("lab", v, t); v, (1::4); t
tovi nv_vlload("none", v, t); rows(v), cols(v), rows(t), cols(t), eltype(t) == "string"
tovi nv_vlmodify("new", (1\1), ("a"\"b")); nv_vlmap("new", 1)
tovi nv_vlmodify("new", 1, ""); nv_vlexists("new")
label list
capture noisily tovi nv_vlmodify("new", (1\2\3), ("a"\"b"))
capture noisily tovi nv_vlexists(" x")
capture noisily tovi nv_vlexists(33*"a")
tovi nv_vlmodify("big", 5, 40000*"x"); strlen(nv_vlmap("big", 5))
tovi nv_vldrop("big"); nv_vldrop("big"); nv_vlexists("big")
tovi nv_vlmodify("lab", ., "dot"); nv_vlmap("lab", .); nv_vlload("lab", v, t); v
