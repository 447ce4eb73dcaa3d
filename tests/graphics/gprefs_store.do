* the graph settings read at start-up skip unusable values, a short pen list keeps the other pens, an over-long number is held, and the exit writes the records
gprefs query window
gprefs query custom1
gprefs set window xsize 7.5
