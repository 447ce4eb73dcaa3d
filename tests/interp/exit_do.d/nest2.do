exit, NUVRA
global nest2 ran
