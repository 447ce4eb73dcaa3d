* a reserved word as a scalar name fails
scalar _b = 1
