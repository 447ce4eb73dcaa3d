# A reader of the metafiles of translate_meta.do: every record walked from
# the published layouts, the headers' sizes, counts and object tables held
# to what the records make, and the texts, fonts and brushes in effect at
# each drawing record gathered for the checks.
import struct
import sys

failures = []


def expect(ok, what):
    if not ok:
        failures.append(what)


HATCH_CODE2 = [0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF]


def dib(data, at):
    # An 8 by 8, one-bit device-independent bitmap: its colour table and
    # its rows top-down (the bits are stored bottom-up, 32-bit rows).
    size, w, h, planes, bits, comp, image, _, _, used, _ = struct.unpack_from('<IiiHHIIiiII', data, at)
    expect((size, w, h, planes, bits, comp) == (40, 8, 8, 1, 1, 0), 'pattern bitmap header %r' % ((size, w, h, planes, bits, comp),))
    n = used or 2
    colours = [struct.unpack_from('<BBBB', data, at + 40 + 4 * i)[2::-1] for i in range(n)]
    rows = [data[at + 40 + 4 * n + 4 * r] for r in range(8)][::-1]
    return colours, rows


class Objects:
    def __init__(self, name, explicit):
        self.name, self.explicit, self.live, self.top = name, explicit, {}, 0

    def create(self, index, obj):
        if index is None:
            index = 0
            while index in self.live:
                index += 1
        expect(index not in self.live, '%s: object %d made twice' % (self.name, index))
        self.live[index] = obj
        self.top = max(self.top, index + 1)

    def select(self, index):
        if self.explicit and index & 0x80000000:
            return None  # a stock object
        expect(index in self.live, '%s: selects object %d, not made' % (self.name, index))
        return self.live.get(index)

    def delete(self, index):
        expect(index in self.live, '%s: deletes object %d, not made' % (self.name, index))
        self.live.pop(index, None)


# The records that select or delete an object or set a text setting, with
# their one parameter (WMF: its layout).
WMF_STATE = {0x012D: ('select', '<H'), 0x01F0: ('delete', '<H'), 0x012E: ('align', '<H'),
             0x0209: ('colour', '<I'), 0x0102: ('bkmode', '<H')}
EMF_STATE = {37: 'select', 40: 'delete', 22: 'align', 24: 'colour', 18: 'bkmode'}


def settle(objs, sel, state, what, value):
    if what == 'select':
        o = objs.select(value)
        if o:
            sel['brush' if o[0] == 'pattern' else o[0]] = o
    elif what == 'delete':
        objs.delete(value)
    else:
        state[what] = value


def read_wmf(name):
    data = open(name, 'rb').read()
    expect(struct.unpack_from('<I', data, 0)[0] == 0x9AC6CDD7, name + ': no placeable header')
    base = 22
    kind, hwords, version, words, nobj, maxrec, _ = struct.unpack_from('<HHHIHIH', data, base)
    expect((kind, hwords, version) == (1, 9, 0x300), name + ': header')
    expect(words * 2 == len(data) - base, name + ': file size %d words, header %d' % ((len(data) - base) // 2, words))
    objs = Objects(name, False)
    sel = {}
    out = []
    state = {'align': 0, 'colour': None, 'bkmode': 2}
    at, biggest, last = base + 18, 0, None
    while at < len(data):
        size, fn = struct.unpack_from('<IH', data, at)
        expect(size >= 3 and at + 2 * size <= len(data), name + ': record at %d' % at)
        if size < 3 or at + 2 * size > len(data):
            break
        biggest = max(biggest, size)
        p = data[at + 6:at + 2 * size]
        last = fn
        if fn in (0x02FA, 0x02FC, 0x01F9, 0x00F7, 0x06FF):
            objs.create(None, ('pen' if fn == 0x02FA else 'brush', p))
        elif fn == 0x02FB:
            h, w, esc, ori, weight = struct.unpack_from('<hhhhh', p, 0)
            face = p[18:50].split(b'\0')[0].decode('latin-1')
            expect(len(p) == 50, name + ': font record of %d bytes' % len(p))
            objs.create(None, ('font', {'height': h, 'escapement': esc, 'orientation': ori, 'weight': weight, 'face': face}))
        elif fn == 0x0142:
            style, usage = struct.unpack_from('<HH', p, 0)
            colours, rows = dib(p, 4)
            expect(len(p) == 4 + 40 + 8 + 32, name + ': pattern brush of %d bytes' % len(p))
            objs.create(None, ('pattern', {'style': style, 'usage': usage, 'colours': colours, 'rows': rows}))
        elif fn in WMF_STATE:
            what, layout = WMF_STATE[fn]
            settle(objs, sel, state, what, struct.unpack_from(layout, p, 0)[0])
        elif fn == 0x0521:
            n = struct.unpack_from('<H', p, 0)[0]
            text = p[2:2 + n].decode('latin-1')
            y, x = struct.unpack_from('<hh', p, 2 + n + n % 2)
            expect(len(p) == 2 + n + n % 2 + 4, name + ': text record of %d bytes' % len(p))
            out.append(('text', text, dict(state), sel.get('font')))
        elif fn == 0x041B:
            out.append(('rect', sel.get('brush')))
        elif fn == 0x0213:
            out.append(('line',))
        at += 2 * size
    expect(last == 0 and at == len(data), name + ': does not end with its end record')
    expect(biggest == maxrec, name + ': largest record %d words, header %d' % (biggest, maxrec))
    expect(objs.top <= nobj, name + ': %d objects used, header %d' % (objs.top, nobj))
    return out


def read_emf(name):
    data = open(name, 'rb').read()
    typ, hsize = struct.unpack_from('<II', data, 0)
    sig, version, nbytes, nrec, nhandles = struct.unpack_from('<IIIIH', data, 40)
    expect(typ == 1 and sig == 0x464D4520, name + ': header')
    expect(nbytes == len(data), name + ': %d bytes, header %d' % (len(data), nbytes))
    objs = Objects(name, True)
    sel = {}
    out = []
    state = {'align': 0, 'colour': None, 'bkmode': 2}
    at, count, last = 0, 0, None
    while at < len(data):
        typ, size = struct.unpack_from('<II', data, at)
        expect(size >= 8 and size % 4 == 0 and at + size <= len(data), name + ': record at %d' % at)
        if size < 8 or at + size > len(data):
            break
        r = data[at:at + size]
        count += 1
        last = typ
        if typ in (38, 39, 93, 95, 49):
            objs.create(struct.unpack_from('<I', r, 8)[0], ('pen' if typ in (38, 95) else 'brush', r))
        elif typ == 82:
            ih, h, w, esc, ori, weight = struct.unpack_from('<Iiiiii', r, 8)
            face = r[8 + 4 + 28:8 + 4 + 92].decode('utf-16-le').split('\0')[0]
            expect(size >= 8 + 4 + 92, name + ': font record of %d bytes' % size)
            objs.create(ih, ('font', {'height': h, 'escapement': esc, 'orientation': ori, 'weight': weight, 'face': face}))
        elif typ == 94:
            ih, usage, off_bmi, cb_bmi, off_bits, cb_bits = struct.unpack_from('<IIIIII', r, 8)
            expect(off_bmi + cb_bmi == off_bits and off_bits + cb_bits <= size and cb_bits == 32,
                   name + ': pattern brush layout')
            colours, rows = dib(r, off_bmi)
            objs.create(ih, ('pattern', {'usage': usage, 'colours': colours, 'rows': rows}))
        elif typ in EMF_STATE:
            settle(objs, sel, state, EMF_STATE[typ], struct.unpack_from('<I', r, 8)[0])
        elif typ in (83, 84):
            x, y, n, off_string, opts = struct.unpack_from('<iiIII', r, 36)
            off_dx = struct.unpack_from('<I', r, 72)[0]
            wide = typ == 84
            text = r[off_string:off_string + n * (2 if wide else 1)].decode('utf-16-le' if wide else 'latin-1')
            expect(off_dx % 4 == 0 and off_dx + 4 * n <= size, name + ': text advances')
            advances = struct.unpack_from('<%di' % n, r, off_dx)
            expect(all(a > 0 for a in advances), name + ': advances of %r: %r' % (text, advances))
            out.append(('text', text, dict(state), sel.get('font')))
        elif typ == 43:
            out.append(('rect', sel.get('brush')))
        elif typ == 54:
            out.append(('line',))
        at += size
    expect(last == 14 and at == len(data), name + ': does not end with its end record')
    expect(count == nrec, name + ': %d records, header %d' % (count, nrec))
    expect(objs.top <= nhandles, name + ': %d handles used, header %d' % (objs.top, nhandles))
    return out


def texts(recs):
    return [r for r in recs if r[0] == 'text']


for kind, read in (('wmf', read_wmf), ('emf', read_emf)):
    g = read('g.' + kind)
    title = [t for t in texts(g) if t[1] == 'HELLOTITLE']
    expect(len(title) == 1, 'g.%s: the title written once, texts %r' % (kind, [t[1] for t in texts(g)]))
    for t in title:
        font = t[3]
        expect(font is not None and font[1]['height'] < 0 and font[1]['face'] != '',
               'g.%s: the title in a font of its own: %r' % (kind, font))
        expect(t[2]['bkmode'] == 1, 'g.%s: the title on a transparent background' % kind)
    # The stroke font: the same graph, its texts only as lines.
    s = read('s.' + kind)
    expect(not texts(s), 's.%s: texts written with the stroke font on' % kind)
    lines = lambda recs: sum(1 for r in recs if r[0] == 'line')
    expect(lines(s) > lines(g) + 50, 's.%s: %d lines, g.%s %d' % (kind, lines(s), kind, lines(g)))
    # The gdi page: the hatched rectangle, the turned text, the solid one.
    r = read('r.' + kind)
    rects = [x for x in r if x[0] == 'rect']
    hatched = [x for x in rects if x[1] and x[1][0] == 'pattern']
    expect(len(hatched) == 1, 'r.%s: %d hatched rectangles' % (kind, len(hatched)))
    for x in hatched:
        b = x[1][1]
        expect(b['rows'] == HATCH_CODE2, 'r.%s: pattern rows %s' % (kind, ' '.join('%02X' % v for v in b['rows'])))
        expect(b['colours'] == [(255, 0, 0), (255, 255, 255)], 'r.%s: pattern colours %r' % (kind, b['colours']))
        expect(b['usage'] == 0, 'r.%s: pattern colours not RGB' % kind)
    expect(rects and rects[-1][1] and rects[-1][1][0] == 'brush', 'r.%s: the last rectangle not solid' % kind)
    turned = [t for t in texts(r) if t[1] == 'TURNED']
    expect(len(turned) == 1, 'r.%s: the turned text, texts %r' % (kind, [t[1] for t in texts(r)]))
    for t in turned:
        f = t[3][1] if t[3] else {}
        expect(f.get('escapement') == 900 and f.get('orientation') == 900, 'r.%s: the text angle %r' % (kind, f))
        expect(t[2]['align'] == 6, 'r.%s: the alignment %r' % (kind, t[2]['align']))
        expect(t[2]['colour'] == 0xFF0000, 'r.%s: the text colour %r' % (kind, t[2]['colour']))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
