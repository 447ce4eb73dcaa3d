* matrix mlout needs results posted by ereturn post
capture noisily matrix mlout
display _rc
