* list boxes in text style: the rules and bars of table and display mode in the text colour whatever the cell before them, as tabulate's
input a str3 s
1 "x"
22 "yy"
end
log using boxes.qtag, replace
list in 1/2
list in 1/2, divider
list a s in 1, display
tabulate a
log close
type boxes.qtag, asis
