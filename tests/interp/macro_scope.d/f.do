macro list _0 _1 _2 _3
