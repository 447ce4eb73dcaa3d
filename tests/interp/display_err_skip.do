* a skip beyond 400 fails
display _skip(401)
