"""Bitmap files for the end-to-end tests, and their pixels, read and written
directly (a scanned page is written a row at a time).

    bmp.py page WIDTH HEIGHT BOX_LEFT BOX_TOP BOX_WIDTH BOX_HEIGHT FILE
        a 24-bit page, white, with a content box whose border is black and
        whose top-left pixel is red
    bmp.py header WIDTH HEIGHT FILE
        the headers alone of a 24-bit picture of that size, no pixels
    bmp.py pixel FILE X Y
        the pixel at X, Y (from the top) as "b g r"
"""
import struct
import sys


def headers(width, height, stride, file_size):
    return (b"BM" + struct.pack("<IHHI", file_size, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 11811, 11811, 0, 0))


def page(w, h, bl, bt, bw, bh, out):
    stride = (w * 3 + 3) // 4 * 4
    white = bytearray(b"\xff" * (w * 3)) + bytearray(stride - w * 3)
    edge = bytearray(white)
    edge[bl * 3:(bl + bw) * 3] = b"\x00" * (bw * 3)
    side = bytearray(white)
    side[bl * 3:bl * 3 + 3] = b"\x00\x00\x00"
    side[(bl + bw - 1) * 3:(bl + bw) * 3] = b"\x00\x00\x00"
    first = bytearray(edge)
    first[bl * 3:bl * 3 + 3] = b"\x00\x00\xff"
    with open(out, "wb") as f:
        f.write(headers(w, h, stride, 54 + stride * h))
        for i in range(h):
            y = h - 1 - i  # bottom-up
            if y == bt:
                f.write(first)
            elif y == bt + bh - 1:
                f.write(edge)
            elif bt < y < bt + bh - 1:
                f.write(side)
            else:
                f.write(white)


def header(w, h, out):
    # The sizes in the file header left at 0, as a writer may leave them.
    with open(out, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHIIiiHHIIiiII", 0, 0, 0, 54, 40, w, h, 1, 24, 0, 0, 0, 0, 0, 0))


def pixel(path, x, y):
    with open(path, "rb") as f:
        d = f.read(54)
        offset = struct.unpack("<I", d[10:14])[0]
        w, h = struct.unpack("<ii", d[18:26])
        bits = struct.unpack("<H", d[28:30])[0]
        stride = (w * bits // 8 + 3) // 4 * 4
        f.seek(offset + (h - 1 - y) * stride + x * bits // 8)
        print(*f.read(3))


def main(command, *args):
    if command == "page":
        page(*map(int, args[:6]), args[6])
    elif command == "header":
        header(int(args[0]), int(args[1]), args[2])
    elif command == "pixel":
        pixel(args[0], int(args[1]), int(args[2]))
    else:
        sys.exit(f"bmp.py: unknown command {command}")


if __name__ == "__main__":
    main(*sys.argv[1:])
