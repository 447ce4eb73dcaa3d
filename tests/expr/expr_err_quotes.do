* an unclosed string literal fails
display 1 + "ab
