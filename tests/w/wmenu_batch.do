* the menu commands in batch mode: each says the request is ignored and succeeds
window menu clear
display _rc
wmenu append separator x
display _rc
sysmenu
display _rc
