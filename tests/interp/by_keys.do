* by finds each group whole for keys of every storage type: missing codes apart, -0 with 0, strings, two keys
set obs 16
generate double d = cond(_n <= 3, 1.5, cond(_n <= 5, ., cond(_n <= 7, .a, cond(_n == 8, -0 * 1, 0))))
generate float f = cond(_n <= 6, 0.1, 2)
generate long l = cond(_n <= 10, -70000, 70000)
generate int i = ceil(_n / 5)
generate byte b = cond(_n <= 2, -3, cond(_n <= 9, ., 100))
generate str3 s = cond(_n <= 4, "ab", cond(_n <= 11, "abc", ""))
generate x = _n
foreach k in d f l i b s {
  sort `k' x
  by `k': generate long n_`k' = _N
}
sort s b x
by s b: generate long n_sb = _N
list s b n_sb x
sort x
list x n_*, noobs
* The groups of a by-loop of fits and of a byable program.
generate y = mod(_n * 7, 5) + _n / 4
sort d x
by d: summarize y
program define grp, byable(recall)
  marksample touse
  quietly count if `touse'
  display _byindex() ": " r(N)
end
by d: grp
