# Fixtures of tovi_fread.do: line ends of each kind, long lines, a CR LF
# split across the 512-byte read-ahead, and bytes 0 and 128-255.
case $1 in
setup)
  printf 'a\r\nb\nc' > lines.txt
  printf 'x\n\ny\n' > empty.txt
  printf 'a\n\rb' > lfcr.txt
  head -c 40000 /dev/zero | tr '\0' a > long.txt; printf '\n' >> long.txt
  head -c 511 /dev/zero | tr '\0' b > cr512.txt; printf '\r\n' >> cr512.txt
  printf '\000\200\377abc' > bytes.bin
  printf '12345\n67890' > mixed.txt
  head -c 2000 /dev/zero | tr '\0' z > block.txt
  ;;
esac
exit 0
