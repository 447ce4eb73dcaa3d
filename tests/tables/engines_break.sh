# The Breaks of engines_break.do: one while each engine works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" engines_break.log ". capture noisily fftloop" 1 '. display "fft "'
  break_on "$2" engines_break.log ". capture noisily kdeloop" 1 '. display "kde "'
  break_on "$2" engines_break.log ". capture noisily _ktau" 1 '. display "ktau "'
  break_on "$2" engines_break.log ". capture noisily _LOWESS" 1 '. display "lowess "'
  ;;
esac
exit 0
