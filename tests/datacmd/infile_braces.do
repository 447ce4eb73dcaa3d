* A field that cannot be read as a number is named in the note as it
* stands in the file: its braces open or close nothing of the note.
infile a b c using infile_braces.raw
list
