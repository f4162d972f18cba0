"""Reads a GIF's structure: its colour tables and its frames' delays, without decoding a pixel."""


def read_gif(data):
    """Returns {"width", "height", "tables": [colour counts], "delays_cs": [...], "frames": n}."""
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError("not a GIF")
    width = data[6] | data[7] << 8
    height = data[8] | data[9] << 8
    flags = data[10]
    at = 13
    tables = []
    if flags & 0x80:
        size = 2 << (flags & 7)
        tables.append(size)
        at += 3 * size
    delays = []
    frames = 0
    while at < len(data):
        block = data[at]
        if block == 0x3B:  # trailer
            break
        if block == 0x21:  # extension: label, then sub-blocks
            label = data[at + 1]
            at += 2
            if label == 0xF9:
                delays.append(data[at + 2] | data[at + 3] << 8)
            while data[at] != 0:
                at += data[at] + 1
            at += 1
        elif block == 0x2C:  # image descriptor, its local table, its LZW data
            frames += 1
            local = data[at + 9]
            at += 10
            if local & 0x80:
                size = 2 << (local & 7)
                tables.append(size)
                at += 3 * size
            at += 1  # LZW minimum code size
            while data[at] != 0:
                at += data[at] + 1
            at += 1
        else:
            raise ValueError("bad block %02x at %d" % (block, at))
    return {"width": width, "height": height, "tables": tables, "delays_cs": delays,
            "frames": frames}
