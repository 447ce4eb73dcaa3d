* string scalars before version 8.2 fails
version 8: scalar t = "abc"
