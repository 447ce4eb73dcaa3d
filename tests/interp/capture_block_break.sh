# The Breaks of capture_block_break.do: one while each block works.
. "$(dirname "${BASH_SOURCE[0]}")/../support/break_on.sh"
case $1 in
running)
  for k in 1 2 3 4 5 6 7 8; do
    break_on "$2" capture_block_break.log "block $k running" 0.5 "rc $k: "
  done
  ;;
esac
exit 0
