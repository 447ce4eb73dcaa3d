* wildcard and regular-expression built-ins at the prompt, each row also asked of the command language's functions of the same names, which share the matcher and the pattern state: literal stars of the text, subexpressions and their range message, the missing-match message after a replacement, an empty match replaced, a pattern that does not compile, element-wise shapes
program define wildboth
  args s p
  tovi printf("%f\n", strmatch(`"`s'"', `"`p'"'))
  display strmatch(`"`s'"', `"`p'"')
end
program define rxboth
  args s re repl
  tovi printf("%f [%s] [%s]\n", regexm(`"`s'"', `"`re'"'), regexs(0), regexr(`"`s'"', `"`re'"', `"`repl'"'))
  display regexm(`"`s'"', `"`re'"') " [" regexs(0) "] [" regexr(`"`s'"', `"`re'"', `"`repl'"') "]"
end
wildboth abc a*c
wildboth abc a?c
wildboth ab a?c
wildboth a*c a\*c
wildboth axc a\*c
wildboth "" *
wildboth *xb *b
wildboth a*b *b
wildboth ** *
wildboth a*xb a**b
wildboth mississippi m*iss*ppi
wildboth a\c a\\c
tovi strmatch(("abc" \ "abd"), ("a*c", "*d"))
rxboth abc123 ([a-z]+)([0-9]+) X
rxboth aaa a b
rxboth abc x y
rxboth abc ^ X
rxboth abc b* X
rxboth "hello world" "o w" _
rxboth abc [b-c]+ Z
rxboth aXbXc X(b)X -
rxboth abc a|c -
rxboth "" ^ start
tovi regexm("abc123", "([a-z]+)([0-9]+)")
tovi regexs()
tovi regexs(2), regexs(2.9)
tovi "[" + regexs(10) + "]"
tovi "[" + regexs(-1) + "]"
display regexm("abc123", "([a-z]+)([0-9]+)") " " regexs(1) " " regexs(2)
tovi regexs()
tovi regexm("ab", "(a)(x)?(b)")
tovi regexs()
tovi regexr("aaa", "a", "b"), regexr("abc", "x", "y")
tovi "[" + regexs(0) + "]"
tovi cols(regexs())
tovi regexm("abc", "a(b")
tovi regexm(("abc" \ "xyz"), "b")
tovi regexr(("abc" \ "xbz"), "b", ("1", "22"))
tovi x = "a" * 300 + "b"
tovi regexm(x, "a+b"), strlen(regexs(0)), strlen(regexr(x, "a+", "")), strlen(regexr(x, "b", "c" * 300))
capture noisily tovi regexm(1, "a")
capture noisily tovi regexr("a", "a", 1)
capture noisily tovi regexs("1")
capture noisily tovi regexs((1, 2))
capture noisily tovi strmatch(("a", "b"), ("a" \ "b" \ "c"))
