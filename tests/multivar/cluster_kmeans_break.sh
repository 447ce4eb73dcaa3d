# The Break of cluster_kmeans_break.do: while kmeans over 10^6 observations works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  break_on "$2" cluster_kmeans_break.log ". capture noisily km" 1 ". display _rc"
  ;;
esac
exit 0
