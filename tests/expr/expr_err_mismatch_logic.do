* strings under a logical operator fails
display ("a" | "b")
