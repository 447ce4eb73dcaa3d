* a name that abbreviates nothing is refused as not recognized
set m 10
