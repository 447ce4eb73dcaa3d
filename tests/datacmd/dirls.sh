# A file of 1,536 bytes dated 5 January 2008, 09:05, and a folder holding
# one file, and a folder holding one file whose name has no dot; after the run a.txt must be gone.
case $1 in
setup)
  head -c 1536 /dev/zero > a.txt && touch -d '2008-01-05 09:05' a.txt || exit 1
  mkdir only && head -c 2048 /dev/zero > only/NOTES && touch -d '2009-03-04 10:15' only/NOTES || exit 1
  mkdir folder && head -c 20000000 /dev/zero > folder/big.dat && touch -d '2008-01-05 09:05' folder/big.dat || exit 1
  ;;
check)
  [ ! -e a.txt ] || exit 1
  ;;
esac
exit 0
