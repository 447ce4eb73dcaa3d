* scalar drop without names fails
scalar drop
