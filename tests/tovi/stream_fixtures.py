#!/usr/bin/env python3
"""Writes stream_be300.bin, a matrix stream as a big-endian machine writes it
(byte-order byte 1): a 1 x 300 pointer row named "shared" holding a 1 x 2
string row ("ab", ""), a complex scalar 1.5-2i, the reals 2.5 .. 298.5
(objects 4 .. 300) and, last, a reference to object 200, the real 198.5.
300 objects in all, so that numbers above 255 are read.  Run in the folder
that holds it."""
import struct

out = bytearray()

def tag(t):
    out.extend(t.encode() + b'\0')

def i32(x):
    out.extend(struct.pack('>i', x))

def f64(x):
    out.extend(struct.pack('>d', x))

number = 0

def obj(letter, rows, cols, name=''):
    global number
    number += 1
    tag('OBJ')
    out.append(1)
    out.extend(name.encode().ljust(33, b'\0'))
    i32(number)
    tag('MAT')
    out.append(ord(letter))
    i32(rows)
    i32(cols)

def close():
    tag('TAM')
    tag('JBO')

out.extend(b'TOTOP\0')
out.extend(b'\0\x01')
obj('P', 1, 300, 'shared')
tag('NEW')
obj('S', 1, 2)
for s in (b'ab', b''):
    i32(len(s))
    out.extend(s)
close()
tag('NEW')
obj('C', 1, 1)
f64(1.5)
f64(-2.0)
close()
for k in range(2, 299):
    tag('NEW')
    obj('R', 1, 1)
    f64(k + 0.5)
    close()
tag('KEY')
i32(200)
close()
out.extend(b'POTOT\0')
assert number == 300
open('stream_be300.bin', 'wb').write(out)
