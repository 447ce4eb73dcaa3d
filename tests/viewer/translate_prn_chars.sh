# Check of translate_prn_chars.do: the text each PDF print file shows, its
# strings decoded with their fonts' maps, holds every byte of the table as
# the Windows-1252 character it stands for ("?" for an undefined one).
case $1 in
check)
  PYTHONPATH="$(dirname "$0")" /usr/bin/python3 - q.prn r.prn <<'PY' || exit 1
import sys
from pdfread import shown_text

failed = False
for name in sys.argv[1:]:
    text = shown_text(open(name, 'rb').read())
    for b in (0xE9, 0xEF, 0xA3, 0x80, 0xFF, 0x96, 0x81):
        ch = '?' if b == 0x81 else bytes([b]).decode('cp1252')
        want = 'byte %d: [%s]' % (b, ch)
        if want not in text:
            print('%s: %r not shown' % (name, want))
            failed = True
    if failed:
        print('%s shows %r' % (name, text))
sys.exit(1 if failed else 0)
PY
  ;;
esac
exit 0
