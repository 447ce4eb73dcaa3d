# Check of gph_pens.do: each pen's box in the scheme's colour, the page in
# its background colour, read by PIL.
case $1 in
setup)
  /usr/bin/python3 -c 'import PIL' 2>/dev/null || exit 77
  ;;
check)
  /usr/bin/python3 - <<'PY' || exit 1
import sys
from PIL import Image

SCHEMES = {
    'black.png': [(0, 0, 0), (0, 255, 255), (255, 255, 0), (255, 0, 0), (0, 128, 0),
                  (128, 0, 128), (0, 0, 255), (0, 0, 128), (192, 192, 192), (255, 255, 255)],
    'white.png': [(255, 255, 255), (0, 0, 128), (0, 128, 0), (128, 64, 0), (255, 0, 0),
                  (128, 0, 128), (0, 0, 255), (224, 192, 0), (64, 64, 64), (0, 0, 0)],
}
failed = False
for name, pens in SCHEMES.items():
    im = Image.open(name).convert('RGB')
    w, h = im.size
    # The page's 23063 rows run down from one part in 101 below the top.
    def y(row):
        return int(h * (0.01 + row / 23063) / 1.01)
    got = [im.getpixel((w // 2, y(1000)))]
    got += [im.getpixel((w // 2, y(p * 2000 + 500))) for p in range(1, 10)]
    if got != pens:
        print(name, got)
        failed = True
sys.exit(1 if failed else 0)
PY
  ;;
esac
exit 0
