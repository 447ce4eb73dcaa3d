# Files of translate_all.do: the outputs written are those the log reports
# and the silent prints to a file; window translators given a file wrote
# their window (the Results window's echo of graph7, the Graph window's
# picture), not the file.
case $1 in
check)
  want="f_Graph2emf.out f_Graph2eps.out f_Graph2png.out f_Graph2prn.out f_Graph2ps.out f_Graph2tif.out
f_Graph2wmf.out f_Results2prn.out f_Results2ps.out f_Results2txt.out f_gph2emf.out f_gph2eps.out
f_gph2prn.out f_gph2ps.out f_gph2wmf.out f_log2prn.out f_log2ps.out f_qtag2log.out f_qtag2prn.out
f_qtag2ps.out f_qtag2txt.out f_txt2prn.out f_txt2ps.out w_Graph2emf.out w_Graph2eps.out
w_Graph2png.out w_Graph2prn.out w_Graph2ps.out w_Graph2tif.out w_Graph2wmf.out w_Results2prn.out
w_Results2ps.out w_Results2txt.out r_part.out"
  got=$(ls *.out | LC_ALL=C sort | tr '\n' ' ')
  [ "$got" = "$(echo $want | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')" ] || { echo "outputs: $got"; exit 1; }
  for f in f_Results2txt.out w_Results2txt.out r_part.out; do
    grep -q '\. graph7 y x, saving(g)' $f || { echo "$f is not the Results window"; exit 1; }
    grep -q '^      +-----+' $f || { echo "$f lacks the displayed box"; exit 1; }
  done
  grep -q 'graph7' f_Results2ps.out || { echo "f_Results2ps.out is not the Results window"; exit 1; }
  for f in f_Results2prn.out w_Results2prn.out f_qtag2prn.out; do
    head -c 5 $f | grep -q '%PDF-' || { echo "$f is not PDF"; exit 1; }
  done
  for k in png tif; do cmp -s f_Graph2$k.out w_Graph2$k.out || { echo "f_Graph2$k.out is not the window's picture"; exit 1; }; done
  ;;
esac
exit 0
