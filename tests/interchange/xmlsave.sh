# xmlsave: after the run, every document written must pass an independent
# parser (xmllint; the ones with the DTD also validate), its values must
# read back through Python's parser, and the workbook must match the golden
# text byte for byte (apart from nothing: the workbook has no time stamp).
case "$1" in
setup) command -v xmllint >/dev/null && command -v python3 >/dev/null || exit 77 ;;
check)
  set -e
  for f in t.xml t2.xml t3.xml w.xml w2.xml e.xml; do xmllint --noout "$f"; done
  xmllint --noout --valid t.xml
  xmllint --noout --valid e.xml
  grep -q "^<vallab name='yn'>$" e.xml
  cmp w.xml xmlsave.w.golden
  # t.xml was replaced by the legible form: tabs and attributes there.
  grep -q "^		<o num='1'>$" t.xml
  grep -q "^			<v varname='b'>1</v>$" t.xml
  # t2 was written plain: no tab at all.
  if grep -q "	" t2.xml; then echo "tabs in t2.xml"; exit 1; fi
  python3 - <<'PY'
import xml.etree.ElementTree as ET
t = ET.parse('t.xml').getroot()
rows = [[(v.get('varname'), v.text or '') for v in o] for o in t.find('data')]
want = {
  'b': ['1', '2', '3', '.a'],
  'i': ['-300', '-600', '-900', '-1200'],
  'l': ['100000', '200000', '300000', '400000'],
  's': ['<&\'"x', '   ', 'caf\xe9', ''],
}
for name, values in want.items():
    got = [dict(r)[name] for r in rows]
    assert got == values, (name, got, values)
d = [float(dict(r)['d']) if dict(r)['d'][0] != '.' else dict(r)['d'] for r in rows]
assert d == [1/3, '.b', 1e-30, -123456789.125], d
import struct
f = [dict(r)['f'] for r in rows]
assert struct.unpack('f', struct.pack('f', float(f[0])))[0] == struct.unpack('f', struct.pack('f', 0.1))[0], f
assert f[1] == '.', f
assert len(t.find('expansion').find("char[@name='big']").text) == 67783
labels = t.find('value_labels')
s = labels.find("vallab[@name='abcdefghijabcdefghijabcdefghijab']")
assert [(l.get('value'), len(l.text)) for l in s] == [('1', 3), ('2', 32000), ('.a', 9)]
assert t.find('header').find('data_label').text.startswith('This dataset label')
w = ET.parse('w.xml').getroot()
ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}
cells = [[(c.find('ss:Data', ns).text if c.find('ss:Data', ns) is not None else None)
          for c in r.findall('ss:Cell', ns)] for r in w.iter('{urn:schemas-microsoft-com:office:spreadsheet}Row')]
assert cells[0] == ['f', 'd', 's'], cells
assert [c[2] for c in cells[1:]] == ['a<b', 'two', 'a<b'], cells
assert cells[2][1] is None and float(cells[1][1]) == 1/3, cells
PY
  ;;
esac
exit 0
