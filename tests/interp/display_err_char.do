* a character code beyond 255 fails
display _char(256)
