* include takes a file name and nothing after it
include sources_include_extra.d/t.do x
