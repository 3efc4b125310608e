"""Uncompressed AVI files written from NumPy frames, for rectangulos-cli to read."""
import struct


def _chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2)


def _list(kind, data):
    return _chunk(b"LIST", kind + data)


def write_avi(path, frames, fps=25):
    """Writes height x width x 3 uint8 BGR frames of one size, 24-bit DIBs stored bottom-up.

    The width must be a multiple of 4, so that the rows need no padding.
    """
    height, width, _ = frames[0].shape
    assert width % 4 == 0, "DIB rows would need padding"
    size = width * height * 3
    avih = struct.pack("<10I16x", 1000000 // fps, 0, 0, 0x10, len(frames), 0, 1,
                       size, width, height)
    strh = b"vidsDIB " + struct.pack("<IHHIIIIIIIIHHHH", 0, 0, 0, 0, 1, fps, 0,
                                     len(frames), size, 0xFFFFFFFF, 0,
                                     0, 0, width, height)
    strf = struct.pack("<IiiHHII16x", 40, width, height, 1, 24, 0, size)
    stream = _list(b"strl", _chunk(b"strh", strh) + _chunk(b"strf", strf))
    header = _list(b"hdrl", _chunk(b"avih", avih) + stream)
    movi = b"".join(_chunk(b"00db", frame[::-1].tobytes()) for frame in frames)
    with open(path, "wb") as file:
        file.write(_chunk(b"RIFF", b"AVI " + header + _list(b"movi", movi)))
