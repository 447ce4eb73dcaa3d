# Check of text_codepage.do: the PNG files it wrote, read by PIL.
case $1 in
setup)
  /usr/bin/python3 -c 'import PIL' 2>/dev/null || exit 77
  ;;
check)
  /usr/bin/python3 - <<'PY' || exit 1
import sys
from PIL import Image

def load(name):
    im = Image.open(name).convert('RGB')
    return im, list(im.getdata())

def count(px, rgb):
    return sum(1 for p in px if p == rgb)

def bands(im, px):
    # Runs of rows that hold black pixels: one per line of text.
    w, h = im.size
    rows = [any(px[y * w + x] == (0, 0, 0) for x in range(w)) for y in range(h)]
    return sum(1 for y in range(h) if rows[y] and (y == 0 or not rows[y - 1]))

failed = False
def expect(ok, what):
    global failed
    if not ok:
        print(what)
        failed = True

red = (255, 0, 0)
plain_im, plain = load('plain.png')
for name in ('accented.png', 'undefined.png'):
    im, px = load(name)
    expect(count(px, red) == count(plain, red) > 500, name + ': the line after the texts')
    expect(bands(im, px) == 3, name + ': three lines of text, not %d' % bands(im, px))
    expect(abs(count(px, (0, 0, 0)) - count(plain, (0, 0, 0))) < 200, name + ': the texts')
# "?" stands for a byte the code page lacks.
expect(load('undefined.png')[1] == plain, 'undefined.png is not plain.png')
# The accented label changes the picture only around the label.
a_im, a = load('label_accented.png')
b_im, b = load('label_plain.png')
w, h = a_im.size
diff = [i for i in range(len(a)) if a[i] != b[i]]
if diff:
    xs = [i % w for i in diff]
    ys = [i // w for i in diff]
    area = (max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1)
    expect(area < w * h // 20, 'graph7: the pictures differ over %d of %d pixels' % (area, w * h))
else:
    expect(False, 'graph7: the accented label drew nothing')
im, px = load('huge.png')
expect(count(px, red) == count(plain, red), 'huge.png: the line after the text')
sys.exit(1 if failed else 0)
PY
  ;;
esac
exit 0
