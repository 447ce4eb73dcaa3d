* outsheet, outfile, save, use, append: the same bytes at 16 threads as at 1
set obs 150001
generate long id = _n
generate double x = (_n - 70000) / 7
replace x = . if mod(_n, 1001) == 0
replace x = .b in 150001
generate float f = sqrt(_n)
generate int d = _n - 30000
format d %td
generate str7 s = "s" + string(mod(_n, 99999))
label define bl 1 "one" 2 `"two, "2""'
generate byte b = mod(_n, 4)
label values b bl
outsheet using t_sheet.csv, comma replace
checksum t_sheet.csv
outsheet id s b using t_sheet_if.out if mod(id, 3) == 0 in 17/149999, replace
checksum t_sheet_if.out
outfile using t_fixed.raw, replace
checksum t_fixed.raw
outfile x b using t_comma.raw, comma missing replace
checksum t_comma.raw
save t_data, replace
use t_data, clear
save t_again, replace
preserve
keep in 1/3
generate str12 s2 = "master"
save t_small, replace
restore
use t_small, clear
append using t_data
outsheet using t_appended.csv, comma replace
checksum t_appended.csv
