"""Reading the screenshots that xwd takes of an X server: 24- and 32-bit TrueColor images, as
lists of rows of (r, g, b) tuples."""

import struct


def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise ValueError("not an X11 window dump")
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"{bits_per_pixel}-bit screenshots are not read here")
    at = header_size + colours * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    masks = [(m, _shift(m)) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    if (step, order, red_mask, green_mask, blue_mask) == (4, "little", 0xFF0000, 0xFF00, 0xFF):
        for y in range(height):  # the usual layout, read a row at a time
            line = data[at + y * bytes_per_line:at + y * bytes_per_line + width * 4]
            rows.append(list(zip(line[2::4], line[1::4], line[0::4])))
        return rows
    for y in range(height):
        line = data[at + y * bytes_per_line:at + y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            p = int.from_bytes(line[x * step:x * step + step], order)
            row.append(tuple((p & m) >> s for m, s in masks))
        rows.append(row)
    return rows
