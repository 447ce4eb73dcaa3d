* substrings, searches, substitution and number conversion at the prompt: every start and length rule of substr(), in-place overwrites that keep the length or refuse the position, searches of empty texts, counted and word-wise substitution, formats of strofreal() and the failures of _strtoreal()
tovi substr("abcdef", 2, 3), substr("abcdef", -2, 5), "[" + substr("abcdef", 0, 3) + "]", "[" + substr("abcdef", 7, 1) + "]", substr("abcdef", 2, .), "[" + substr("abcdef", 2, 0) + "]"
tovi substr("abcdef", -3), substr("abcdef", 6), "[" + substr("abcdef", -7) + "]", "[" + substr("abcdef", .) + "]", substr("abcdef", -6, 2), "[" + substr("abcdef", ., 2) + "]"
tovi substr("abcdef", (1, 2, 3))
tovi substr(("abc" \ "wxyz"), (1, 2), 2)
tovi substr("abcdef", 2, 1e300), "[" + substr("abcdef", -1e300, 2) + "]", substr("abcdef", -2, 1e300)
capture noisily tovi substr("abc", (1, 2), (1 \ 2 \ 3))
capture noisily tovi substr(1, 1)
capture noisily tovi substr("abc", "1")
tovi s = "abcdef"
tovi _substr(s, "XY", 5)
tovi s
capture noisily tovi _substr(s, "XY", 6)
capture noisily tovi _substr(s, "XY", 0)
tovi _substr(s, "", 0)
tovi _substr(s, "", .)
tovi s
tovi _substr(s, "123456", 1)
tovi s
capture noisily tovi _substr(s, "1234567", 1)
capture noisily tovi _substr(s, ("a", "b"), 1)
tovi s = "abcdef"
tovi bufsub(s, 5, "XYZ")
tovi s
tovi bufsub(s, 9, "XYZ")
tovi bufsub(s, 0, "XYZ")
tovi bufsub(s, 1, "")
tovi s
capture noisily tovi bufsub(s, "1", "XYZ")
tovi strpos("abcabc", "ca"), strpos("abc", ""), strpos("", "x"), strpos("", ""), strpos("abc", "abcd"), strpos("aXbX", "X")
tovi strpos(("abc" \ "cab"), ("a", "b", "c"))
tovi indexnot("aabx", "ab"), indexnot("aab", "ab"), indexnot("abc", ""), indexnot("", ""), indexnot("", "a")
tovi subinstr("a-b-c", "-", "+", 1), subinstr("a-b-c", "-", "+", -1), subinstr("a-b-c", "", "+"), subinstr("a-b-c", "-", "+"), subinstr("a-b-c", "-", "+", .)
tovi subinstr("a-b-c", "-", "+", 2^31), subinstr("a-b-c", "-", "+", 1e300), subinstr("a-b-c", "-", "+", 1.9)
tovi subinstr("aaaa", "aa", "a"), subinstr("abc", "b", ""), subinstr("x", "x", "xxx")
tovi subinword("a ab a", "a", "X"), subinword("aa", "a", "X"), subinword("aa a", "a", "X"), subinword("a a a", "a", "X", 2)
tovi "[" + subinword("a a", "a", "b ") + "]", "[" + subinword("a a", "a", "") + "]", subinword("ab ab", "ab", "c")
tovi subinstr(("a.b" \ "c.d"), ".", ("-", "+"))
tovi strofreal(1.5), strofreal(1.5, "%6.2f"), "[" + strofreal(1.5, "%-6.2f") + "]", "[" + strofreal(1.5, "bad") + "]", "[" + strofreal(1.5, "%9s") + "]"
tovi strofreal((1, 1234567, .a, -0.5)), strofreal(0, "%td")
tovi strofreal(1234.5, ("%9.0g", "%9.2fc", "%10.3e"))
tovi x = "will become real"
tovi _strtoreal(("1e3", " 2", "abc", ""), x)
tovi x
tovi _strtoreal(("  .a  " \ "1.8000000000000X+000" \ "-0x1" \ "   "), x)
tovi x
tovi y = ("12", "x" \ "3", "4")
tovi _strtoreal(y, y)
tovi y
capture noisily tovi _strtoreal(1, x)
