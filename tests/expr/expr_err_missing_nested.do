* missing() nested in missing() fails
display missing(missing(1))
