* a triple-slash continuation joins the next line (also in the _cr and _crlf copies)
fo ///
o
bar
