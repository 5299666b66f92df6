#!/usr/bin/env python3
"""Counts the pixels in which two screenshots (PNG, 8-bit RGB or RGBA, as the
game saves them) differ, with the box around them. Regions given as
x0,y0,x1,y1 (pixels from the top-left, inclusive) hold differences that are
explained (a frame counter, a blinking text); the pixels outside them are
counted separately.

    tools/content/compare_screenshots.py before.png after.png [x0,y0,x1,y1 ...]
"""
import struct
import sys
import zlib


def load(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA PNG without interlacing")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line[c:c + 3]) for c in range(0, stride, channels))
        rows[-1] = list(rows[-1])
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    w1, h1, a = load(sys.argv[1])
    w2, h2, b = load(sys.argv[2])
    if (w1, h1) != (w2, h2):
        sys.exit(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
    regions = [tuple(map(int, r.split(","))) for r in sys.argv[3:]]
    differ = outside = 0
    box = [w1, h1, -1, -1]
    for y in range(h1):
        for x in range(w1):
            if a[y][x] != b[y][x]:
                differ += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                if not any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in regions):
                    outside += 1
    print(f"{differ} of {w1 * h1} pixels differ ({100.0 * differ / (w1 * h1):.4f} %)"
          + (f", box {box}" if differ else ""))
    if regions:
        print(f"{outside} differ outside the explained regions")


if __name__ == "__main__":
    main()
