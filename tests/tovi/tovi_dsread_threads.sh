# tovi_dsread_threads.do ran at 16 threads and its log matched the one kept,
# which one thread wrote; here it runs at 1, 2, 3 and 7 threads as well.
. "$(dirname "${BASH_SOURCE[0]}")/../support/same_at_threads.sh"
case $1 in
check) same_at_threads "$2" tovi_dsread_threads || exit 1 ;;
esac
exit 0
