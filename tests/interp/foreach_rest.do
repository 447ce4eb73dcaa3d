* ferest(): the rest of the innermost running foreach list
foreach x in a "b c" d {
    display `"`x' | `ferest()'"'
}
display `"[`ferest()']"'
local L p q
foreach x of local L {
    foreach y in 1 2 {
        display `"`x' `y' | `ferest()'"'
    }
    display `"`x' | `ferest()'"'
}
