# A small reader of the PDF print files, for the checks of the printing
# cases (no outside PDF tool): the content streams, the bytes of their
# strings, and the text they show, decoded with each font's ToUnicode map
# or, without one, its encoding.
import re
import zlib


def streams(data):
    # A compressed stream is read from its start to the end of its deflate
    # data, whatever its last bytes are (a CR there is data, not a line end).
    for m in re.finditer(rb'>>\s*stream\r?\n', data):
        start = m.end()
        end = data.find(b'endstream', start)
        try:
            yield zlib.decompressobj().decompress(data[start:])
        except zlib.error:
            yield data[start:end]


def literal(s):
    # The bytes of a PDF literal string without its parentheses.
    out, i = bytearray(), 0
    while i < len(s):
        c = s[i]
        if c == 0x5C and i + 1 < len(s):
            n = s[i + 1]
            if 0x30 <= n <= 0x37:
                j = i + 1
                while j < len(s) and j < i + 4 and 0x30 <= s[j] <= 0x37:
                    j += 1
                out.append(int(s[i + 1:j], 8) & 255)
                i = j
                continue
            out.append({0x6E: 10, 0x72: 13, 0x74: 9, 0x62: 8, 0x66: 12}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return bytes(out)


STRING = rb'\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>'


def string_bytes(token):
    if token.startswith(b'('):
        return literal(token[1:-1])
    return bytes.fromhex(re.sub(rb'\s', b'', token[1:-1]).decode())


def objects(data):
    # Object number -> (its dictionary text, its stream decoded or None).
    found = {}
    marks = list(re.finditer(rb'(\d+) 0 obj\b', data))
    for k, m in enumerate(marks):
        end = marks[k + 1].start() if k + 1 < len(marks) else len(data)
        body = data[m.end():end]
        s = re.search(rb'>>\s*stream\r?\n', body)
        if s:
            head = body[:s.start() + 2]
            try:
                stream = zlib.decompressobj().decompress(body[s.end():])
            except zlib.error:
                stream = body[s.end():body.find(b'endstream', s.end())]
        else:
            head, stream = body, None
        found[int(m.group(1))] = (head, stream)
    return found


# The glyph names an encoding's differences may give, beyond uniXXXX.
GLYPHS = {'space': ' ', 'question': '?', 'eacute': '\u00e9', 'idieresis': '\u00ef', 'sterling': '\u00a3',
          'Euro': '\u20ac', 'ydieresis': '\u00ff', 'endash': '\u2013', 'emdash': '\u2014',
          'bracketleft': '[', 'bracketright': ']', 'colon': ':'}


def cmap(text):
    # A ToUnicode map: (code length in bytes, code -> text).
    width = 1
    for lo in re.findall(rb'begincodespacerange\s*<([0-9A-Fa-f]+)>', text):
        width = len(lo) // 2
    to = {}
    def uni(h):
        return bytes.fromhex(h.decode()).decode('utf-16-be')
    for block in re.findall(rb'beginbfchar(.*?)endbfchar', text, re.S):
        for c, u in re.findall(rb'<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>', block):
            to[int(c, 16)] = uni(u)
    for block in re.findall(rb'beginbfrange(.*?)endbfrange', text, re.S):
        for lo, hi, rest in re.findall(rb'<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]+>|\[[^\]]*\])', block):
            lo, hi = int(lo, 16), int(hi, 16)
            if rest.startswith(b'['):
                for k, u in enumerate(re.findall(rb'<([0-9A-Fa-f]+)>', rest)):
                    to[lo + k] = uni(u)
            else:
                first = uni(rest[1:-1])
                for c in range(lo, hi + 1):
                    to[c] = first[:-1] + chr(ord(first[-1]) + c - lo)
    return width, to


def font_decoder(objs, num):
    head = objs.get(num, (b'', None))[0]
    m = re.search(rb'/ToUnicode\s+(\d+) 0 R', head)
    if m and objs.get(int(m.group(1)), (b'', None))[1] is not None:
        width, to = cmap(objs[int(m.group(1))][1])
        def decode(b):
            codes = [int.from_bytes(b[i:i + width], 'big') for i in range(0, len(b) - width + 1, width)]
            return ''.join(to.get(c, '\ufffd') for c in codes)
        return decode
    table = {c: bytes([c]).decode('cp1252', 'replace') for c in range(256)}
    enc = re.search(rb'/Encoding\s+(\d+) 0 R', head)
    diffs = objs.get(int(enc.group(1)), (b'', None))[0] if enc else head
    d = re.search(rb'/Differences\s*\[([^\]]*)\]', diffs)
    if d:
        code = 0
        for tok in re.findall(rb'\d+|/[^\s/\[\]]+', d.group(1)):
            if tok.startswith(b'/'):
                name = tok[1:].decode()
                u = re.fullmatch(r'uni([0-9A-Fa-f]{4})', name)
                table[code] = chr(int(u.group(1), 16)) if u else GLYPHS.get(name, name if len(name) == 1 else '\ufffd')
                code += 1
            else:
                code = int(tok)
    return lambda b: ''.join(table[c] for c in b)


def shown_text(data):
    # The text every page shows, string after string in the order drawn,
    # each decoded with the font selected for it.
    objs = objects(data)
    fonts = {}
    for head, _ in objs.values():
        for block in re.findall(rb'/Font\s*<<(.*?)>>', head, re.S):
            for name, num in re.findall(rb'/([^\s/<>\[\]()]+)\s+(\d+) 0 R', block):
                fonts[name] = font_decoder(objs, int(num))
    token = re.compile(STRING + rb'|/[^\s/\[\]()<>]+|[A-Za-z\'"]+\*?|-?[\d.]+|\[|\]')
    contents = [int(n) for head, _ in objs.values() for n in re.findall(rb'/Contents\s+(\d+) 0 R', head)]
    out = []
    for num in contents:
        stream = objs.get(num, (b'', None))[1]
        if stream is None:
            continue
        decode, last_name = None, None
        for t in token.findall(stream):
            if t.startswith(b'/'):
                last_name = t[1:]
            elif t == b'Tf':
                decode = fonts.get(last_name)
            elif t[:1] in (b'(', b'<') and decode:
                out.append(decode(string_bytes(t)))
    return ''.join(out)
