#!/usr/bin/env python3
"""Saves the whole screen of $DISPLAY as a PNG: screenshot.py <file>."""
import os
import struct
import sys
import zlib

from Xlib import X, display


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    stride = width * 3
    rows = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    d = display.Display(os.environ["DISPLAY"])
    root = d.screen().root
    geometry = root.get_geometry()
    width, height = geometry.width, geometry.height
    image = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    pixels = image.data  # 32 bits a pixel: blue, green, red, unused
    rgb = bytearray(width * height * 3)
    rgb[0::3] = pixels[2::4]
    rgb[1::3] = pixels[1::4]
    rgb[2::3] = pixels[0::4]
    with open(sys.argv[1], "wb") as out:
        out.write(png(width, height, bytes(rgb)))
    d.close()


if __name__ == "__main__":
    main()
