* list: display boxes, repeated headings, summaries, the program area
use list_display.data.dta
list x c z m g, fast linesize(40) header(2)
list x c z m g, fast linesize(40) sum labvar(c)
list x c z m g, fast linesize(40) mean
list c, constant display
list x, display DEBUG
list x in 1, display DEBUG ALLOC2(0)
list x, display ALLOC2(27)
list x, display ALLOC2(26)
