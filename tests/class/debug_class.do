* debug class lists the store: top-level items by bucket, then the item list (members, arrays, the prototype) unless top is given, a type filter in the totals, counts only with summary, and r(N) and r(memory)
class pt { double x = 2
string s = "hello there, a long text"
}
debug class, top
debug class
display r(N) " " r(memory)
debug class, summary
display r(N) " " r(memory)
debug class, type(1)
display r(N) " " r(memory)
debug class, type(7) summary
display r(N) " " r(memory)
discard
debug class
display r(N) " " r(memory)
