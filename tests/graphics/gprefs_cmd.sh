# After gprefs_cmd.do: the exit wrote the records and the custom schemes to
# the store that was empty at start, and no built-in scheme.
case $1 in
check)
  ini=prefs/Nuvra10.ini
  sect() { awk -v s="[$1]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on' $ini; }
  sect gscreen | grep -qx 'xsize=7.500' || { echo "xsize not saved"; exit 1; }
  sect gpsprinter | grep -qx 'fontface=Helvetica' || { echo "PostScript font"; exit 1; }
  sect gprinter | grep -qx 'fontface=Arial' || { echo "printer font"; exit 1; }
  sect gschemecustom_1 | grep -qx 'pen_red=0,0,255,255,0,128,0,0,192,255' || { echo "pen_red"; exit 1; }
  sect gschemecustom_1 | grep -qx 'pen_thick=0,1,1,1,1,1,1,1,1,1' || { echo "pen_thick"; exit 1; }
  sect gschemecustom_2 | grep -qx 'pen_green=255,0,128,-1,0,0,0,192,64,0' || { echo "custom2"; exit 1; }
  grep -qi '^\[gschemecustom_[^123]' $ini && { echo "a built-in scheme was stored"; exit 1; }
  ;;
esac
exit 0
