* the library index: official libraries first, ltovibase before all, names that do not qualify left out, S_ADO undefined resets the list
global S_ADO `"a;"b";c;d"'
tovi_tlib index
tovi_tlib query
set tovilibs "lmine"
tovi_tlib q
macro drop S_ADO
tovi_tlib index
