# The files savebytes.do saved against the digests of the ones an earlier
# build saved (savebytes.sums), byte for byte but for the time stamp (bytes
# 92 to 109, left out of the digest).
case $1 in
check)
  while read -r sum name; do
    [ -f "$name" ] || { echo "$name was not saved"; exit 1; }
    got=$({ head -c 91 "$name"; tail -c +110 "$name"; } | sha256sum | cut -d' ' -f1)
    [ "$got" = "$sum" ] || { echo "$name differs from the file kept"; exit 1; }
  done < savebytes.sums
  ;;
esac
exit 0
