* matrix subcommands of other parts that are not written yet answer so, and mlout needs results posted by ereturn post
foreach s in "eigenvalues r c = A" "eigenval" {
  capture noisily matrix `s'
  display _rc
}
capture noisily matrix mlout
display _rc
