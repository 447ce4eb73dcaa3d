# Files of gprefs_store.do: a store with unusable screen values and a short
# pen list is read at start-up; the run's exit writes every record and the
# custom schemes.
case $1 in
setup)
  mkdir -p prefs
  printf '[gscreen]\nxsize=abc\nusegphsize=-1\nscheme=1\n[gschemecustom_1]\npen_red=9,8\npen_green=99999999999999999999\n' > prefs/Nuvra10.ini
  ;;
check)
  ini=prefs/Nuvra10.ini
  sect() { awk -v s="[$1]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on' $ini; }
  sect gscreen | grep -qx 'xsize=7.500' || { echo "xsize not saved"; exit 1; }
  sect gpsprinter | grep -qx 'fontface=Helvetica' || { echo "PostScript font"; exit 1; }
  sect gprinter | grep -qx 'fontface=Arial' || { echo "printer font"; exit 1; }
  sect gschemecustom_1 | grep -qx 'pen_red=9,8,255,255,0,128,0,0,192,255' || { echo "pen_red"; exit 1; }
  sect gschemecustom_1 | grep -qx 'pen_thick=0,1,1,1,1,1,1,1,1,1' || { echo "pen_thick"; exit 1; }
  sect gschemecustom_3 | grep -qx 'usepens=1' || { echo "custom3"; exit 1; }
  grep -q 'gschemecustom_0\|gschemecustom_-' $ini && { echo "a built-in scheme was stored"; exit 1; }
  ;;
esac
exit 0
