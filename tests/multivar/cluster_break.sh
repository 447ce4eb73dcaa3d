# The Breaks of cluster_break.do: while complete linkage over 3,000
# observations works, then while single linkage over 10,000 works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" cluster_break.log ". capture noisily hier" 1 ". display \"hier"
  break_on "$2" cluster_break.log ". capture noisily slink" 1 ". display \"slink"
  ;;
esac
exit 0
