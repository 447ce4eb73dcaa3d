* 4g would wrap the 32-bit memory setting to 0: refused
set memory 4g
