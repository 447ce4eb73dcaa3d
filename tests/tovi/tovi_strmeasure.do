* string measures and case at the prompt: byte lengths of empty shapes, format widths, codes and the string of codes up to the first bad one, case changes that touch only A-Z and a-z, trims of blanks only, inner runs, reversal byte by byte
tovi strlen(J(0, 3, ""))
tovi rows(strlen(J(0, 3, ""))), cols(strlen(J(0, 3, ""))), strlen(""), strlen(char((0, 65, 0)))
tovi strlen(("a", "bb" \ "ccc", ""))
tovi fmtwidth(("%9.2f", "%-12s", "%td", "abc", ""))
tovi ascii("")
tovi rows(ascii("")), cols(ascii(""))
tovi ascii("Az~")
tovi char((65, 66, 300, 67)), "[" + char((-1, 65)) + "]", char(65.9), "[" + char(J(1, 0, .)) + "]"
tovi ascii(char((0, 255, 1, ., 65))), ascii(char((66, 255.5))), ascii(char((67, -0.5)))
capture noisily tovi char((65 \ 66))
capture noisily tovi char("A")
tovi ascii(strupper("ab" + char((200, 233)) + "z"))
tovi ascii(strlower("AB" + char((192, 201)) + "Z"))
tovi strupper(("abc", "x1y" \ "", "MiXeD"))
tovi strproper("o'neil mcDONALD"), strproper("abc1def"), strproper("")
tovi "[" + strtrim("   ") + "]", "[" + strtrim("  ab") + "]", "[" + strltrim("  ab  ") + "]", "[" + strrtrim("  ab  ") + "]"
tovi "[" + strltrim("   ") + "]", "[" + strrtrim("   ") + "]"
tovi "[" + stritrim("  a   b  ") + "]", "[" + stritrim("a    b c   d") + "]", "[" + stritrim("    ") + "]"
tovi ascii(strtrim(char(9) + " a " + char(9)))
tovi ascii(stritrim("a" + char(9) + char(9) + "b"))
tovi strreverse("abc"), strreverse(""), strreverse("ab c ")
tovi ascii(strreverse(char((1, 0, 2))))
tovi strlower(strtrim(("  AB ", "C" \ " D", "")))
tovi t = ("  Keep  ", "Me")
tovi strtrim(strupper(t))
tovi t
capture noisily tovi strlen(1)
capture noisily tovi strupper(1)
capture noisily tovi ascii(("a", "b"))
capture noisily tovi fmtwidth(&t)
