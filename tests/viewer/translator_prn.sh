# Files of translator_prn.do: the store holds the printer translators'
# settings after the run's exit, the colour lists of all five.
case $1 in
setup) printf '{txt}x\n' > b.txt ;;
check)
  ini=prefs/Nuvra10.ini
  for pair in trlog2prn:fontsize=14 trResults2prn:tmargin=2.500 trqtag2prn:scheme=0 trqtag2prn:cust2_red=255,0,0,0,255,0,0,0 trtxt2prn:cust1_ul=0,0,0,0,0,0,1,0; do
    g=${pair%%:*} v=${pair#*:}
    awk -v grp="[$g]" -v want="$v" '/^\[/ { g = $0 } g == grp && $0 == want { found = 1 } END { exit !found }' $ini ||
      { echo "$g lacks $v"; exit 1; }
  done
  ;;
esac
exit 0
