macro list _c
macro list gl
c_local set by inner
