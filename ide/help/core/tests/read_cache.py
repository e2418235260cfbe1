#!/usr/bin/env python3
"""Lists a help cache (contents.bin) with nothing but the struct module, as an independent reader of
its layout: big-endian int32 counts and numbers, strings as a uint32 byte count (0xFFFFFFFF: null)
and UTF-16BE code units."""
import struct
import sys


def main(path):
    data = open(path, 'rb').read()
    pos = 0

    def i32():
        nonlocal pos
        (v,) = struct.unpack_from('>i', data, pos)
        pos += 4
        return v

    def string():
        nonlocal pos
        (n,) = struct.unpack_from('>I', data, pos)
        pos += 4
        if n == 0xFFFFFFFF:
            return '<null>'
        s = data[pos:pos + n].decode('utf-16-be')
        pos += n
        return s

    out = []
    for _ in range(i32()):
        out.append('link %s -> %s' % (string(), string()))

    def topic(depth):
        children = i32()
        title = string()
        url = string()
        number = i32()
        out.append('%stopic %s | %s | %d' % ('  ' * depth, title, url, number))
        for _ in range(children):
            topic(depth + 1)

    topic(0)
    for _ in range(i32()):
        word = string()
        pairs = ['%d:%d' % (i32(), i32()) for _ in range(i32())]
        out.append('keyword %s %s' % (word, ' '.join(pairs)))
    if pos != len(data):
        out.append('trailing %d' % (len(data) - pos))
    print('\n'.join(out))


main(sys.argv[1])
