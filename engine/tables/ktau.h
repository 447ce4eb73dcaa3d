// _ktau: Kendall's score S over all pairs of a clean sample and the tie sums
// of the variance of S, into r().
#pragma once

// _ktau x y tx ty [in] [, N(#)]: tx and ty hold each observation's tie-group
// size.  0 or the pending break code (the results are stored even then).
[[nodiscard]] int ktau_cmd();
