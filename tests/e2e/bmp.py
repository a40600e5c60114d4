import struct, sys
# A page of width x height, 24 bits, white, with a content box whose border is
# black and whose top-left pixel is red.
w, h, bl, bt, bw, bh, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), sys.argv[7]
stride = (w * 3 + 3) // 4 * 4
white = bytearray(b'\xff' * (w * 3)) + bytearray(stride - w * 3)
edge = bytearray(white); edge[bl*3:(bl+bw)*3] = b'\x00' * (bw * 3)
side = bytearray(white); side[bl*3:bl*3+3] = b'\x00\x00\x00'; side[(bl+bw-1)*3:(bl+bw)*3] = b'\x00\x00\x00'
first = bytearray(edge); first[bl*3:bl*3+3] = b'\x00\x00\xff'
with open(out, 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 54 + stride * h, 0, 0, 54))
    f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, stride * h, 11811, 11811, 0, 0))
    for i in range(h):
        y = h - 1 - i  # bottom-up
        if y == bt: f.write(first)
        elif y == bt + bh - 1: f.write(edge)
        elif bt < y < bt + bh - 1: f.write(side)
        else: f.write(white)
