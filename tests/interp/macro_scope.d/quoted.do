macro list _1
