* nested block comments are removed from the line
fo/* a /* b */ c */o
