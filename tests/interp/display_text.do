* the display macro function writes the directives into the macro; printing-only words are expressions there
local t : display %5.1f 3.14159
display "[`t']"
local t : display _dup(3) "ab" _skip(2) %~6s "c"
display "[`t']"
version 6: local t : display "a" _col(5) "b"
display "[`t']"
local t : display _newline
