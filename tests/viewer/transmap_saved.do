* transmap's table lives in the settings store: a second run sees the mappings and freed slots of the first, and a stored extension too long for a slot is not used
transmap define abc qtag
transmap define hlp
transmap query
