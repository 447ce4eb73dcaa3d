#!/usr/bin/env python3
"""Makes the container fixtures of tovi_autoload.do from lsrc.tlib (lf1, lf2),
lnewsrc.tlib (lfy), lfx.to and lfy.to written by this system: a foreign byte
order, versions out of range and damaged directories and members.  Run in the folder holding
them; writes tovi_autoload.NAME files beside them."""
import struct

def read(path):
    return bytearray(open(path, 'rb').read())

def to_big(data):
    """The same container with its directory written big-endian."""
    out = bytearray(data)
    cap = struct.unpack_from('<i', data, 12)[0]
    out[4] = 1
    struct.pack_into('>h', out, 6, struct.unpack_from('<h', data, 6)[0])
    for off in [8, 12] + [16 + 4 * i for i in range(2 * cap)]:
        struct.pack_into('>i', out, off, struct.unpack_from('<i', data, off)[0])
    return out

def set_version(data, version):
    """Every member copy says it was compiled by version."""
    out = bytearray(data)
    cap = struct.unpack_from('<i', data, 12)[0]
    count = struct.unpack_from('<i', data, 8)[0]
    for i in range(count):
        le = struct.unpack_from('<i', data, 16 + 4 * cap + 4 * i)[0]
        be = struct.unpack_from('<i', data, 16 + 4 * i)[0]
        struct.pack_into('<h', out, le + 16, version)
        struct.pack_into('<i', out, le + 18, version)
        struct.pack_into('>h', out, be + 16, version)
        struct.pack_into('>i', out, be + 18, version)
    return out

def write(name, data):
    open('tovi_autoload.' + name, 'wb').write(data)

lib = read('lsrc.tlib')
to = read('lfx.to')
write('lbig.tlib', to_big(lib))
write('lold.tlib', set_version(lib, 850))
write('lfx.to', set_version(to, 1100))
write('lfy.to', set_version(read('lfy.to'), 850))
write('lnew.tlib', set_version(read('lnewsrc.tlib'), 1100))
v2 = bytearray(lib); struct.pack_into('<h', v2, 6, 2); write('lv2.tlib', v2)
v1 = bytearray(lib); struct.pack_into('<h', v1, 6, 1); write('lv1.tlib', v1)
v4 = bytearray(lib); struct.pack_into('<h', v4, 6, 4); write('lv4.tlib', v4)
bad = bytearray(lib); bad[0] = 0x80; write('lmagic.tlib', bad)
write('lshort.tlib', lib[:100])
cnt = bytearray(lib); struct.pack_into('<i', cnt, 8, 501); write('lcount.tlib', cnt)
cap = bytearray(lib); struct.pack_into('<i', cap, 12, 501); write('lcap.tlib', cap)
off = bytearray(lib); struct.pack_into('<i', off, 16 + 4 * 500, len(lib) + 10); write('loff.tlib', off)
name = bytearray(lib); base = 16 + 8 * 500
name[base:base + 33] = b'x' * 33; write('lname.tlib', name)
# A member whose code size runs past the end of the file.
size = bytearray(lib); le = struct.unpack_from('<i', lib, 16 + 4 * 500)[0]
struct.pack_into('<i', size, le, 4000000); struct.pack_into('<i', size, le + 4, 1000000)
write('lsize.tlib', size)
# A member whose code holds an opcode outside the table.
code = bytearray(lib); struct.pack_into('<i', code, le + 18 + 8, 999); write('lcode.tlib', code)
