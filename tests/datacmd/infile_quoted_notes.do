* every field of a numeric variable that ends missing without being a
* missing code says so, a quoted one too: a quoted number is a text, and
* an empty quoted field is missing without a note
infile a b c using infile_quoted_notes.raw
list
drop _all
infile a b using infile_quoted_notes.empty.raw
list
