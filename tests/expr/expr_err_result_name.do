* a stored-result reference that is no name fails
display r(1bad)
