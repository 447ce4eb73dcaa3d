# Sourced by the hooks of the file tests: expect FILE "HEX BYTES" fails the
# check unless FILE holds exactly those bytes.
bytes() { od -An -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
expect() {
  [ "$(bytes "$1")" = "$2" ] || { echo "$1 holds $(bytes "$1"), not $2"; exit 1; }
}
