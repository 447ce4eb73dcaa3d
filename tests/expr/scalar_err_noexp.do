* a scalar definition without =exp fails
scalar y 3
