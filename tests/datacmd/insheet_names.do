* insheet: a header text that is a reserved word, a storage-type word or no name at all gives its column the default name, with the text as the variable label, and the file is read
insheet using insheet_names.csv
_describe, fullnames
list id v2 v13 v14 lives xy v26
insheet using insheet_names.txt, clear
_describe, fullnames
insheet using insheet_names.txt, clear case
_describe, fullnames
