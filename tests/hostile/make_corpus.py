#!/usr/bin/env python3
"""Writes the hostile corpus: broken pictures and scripts that Dorvik must refuse
(or show safely) without crashing, leaking, or losing the picture it shows.

    tests/hostile/make_corpus.py BUILD_DIR

BUILD_DIR holds dorvik-testpics and dorvik-picpack, which draw and pack the
good pictures that every hostile file starts from. The files land in
tests/hostile/corpus/; the end-to-end cases tests/e2e/cases/hostile-*/ show them.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1])
here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus")
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)

work = tempfile.mkdtemp()
subprocess.run([os.path.join(build, "dorvik-testpics"), "make", work], check=True)


def pack(method, name, at=None):
    args = [os.path.join(build, "dorvik-picpack"), "--method", str(method)]
    if at:
        args += ["--at", "%d,%d" % at]
    target = os.path.join(work, "%s-m%d.pic" % (name, method))
    subprocess.run(args + [os.path.join(work, name + ".bmp"), target], check=True)
    return bytearray(open(target, "rb").read())


def good(name):
    return bytearray(open(os.path.join(work, name), "rb").read())


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes(data))


def patched(data, offset, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, offset, value)
    return data


# The picture every case shows first, and the bitmaps the others break.
write("shown.bmp", good("bm24-info.bmp"))
bm8 = good("small8.bmp")   # 20 x 10, 8 bits, 256 colours, info header
core4 = good("bm4-core.bmp")
rle = good("bm8-rle.bmp")
c1 = pack(1, "small8")
c2 = pack(2, "small8")
c0 = pack(0, "small8")

# ---- Truncated at every header boundary ---------------------------------------
# BM: in the magic, the file header, each info field, the table, the pixels.
for cut in (1, 2, 6, 10, 13, 14, 18, 22, 26, 28, 30, 34, 46, 53, 54, 58, 1077, 1078, 1177):
    write("cut-bm-%d.bmp" % cut, bm8[:cut])
for cut in (20, 25, 26, 30, 74):
    write("cut-core-%d.bmp" % cut, core4[:cut])
# Containers keep a right file size, so that the cut itself is what breaks them.
for name, c in (("c0", c0), ("c1", c1), ("c2", c2)):
    method, table, packed = struct.unpack_from("<HHI", c, 2)
    body = 48 + 54 + 1024
    for cut in sorted({2, 20, 47, 48, 62, 102, body - 1, body, body + table // 2,
                       body + table, len(c) - 1}):
        if cut >= len(c):
            continue
        part = bytearray(c[:cut])
        if cut >= 18:
            struct.pack_into("<I", part, 14, cut)
        write("cut-%s-%d.pic" % (name, cut), part)

# ---- Wrong sizes ---------------------------------------------------------------
write("size-filebig.bmp", patched(bm8, 2, "<I", 0x7FFFFFFF))
write("size-filesmall.bmp", patched(bm8, 2, "<I", 20))
write("size-offbits.bmp", patched(bm8, 10, "<I", 0xFFFFFFF0))
for size in (0, 11, 13, 39, 41, 64, 108, 124, 0xFFFFFFFF):
    write("size-header-%d.bmp" % size, patched(bm8, 14, "<I", size))
write("size-image.bmp", patched(bm8, 34, "<I", 0x7FFFFFFF))
write("size-container-file.pic", patched(c1, 14, "<I", len(c1) + 1))
write("size-packed-big.pic", patched(c1, 6, "<I", 0x10000000))
write("size-packed-neg.pic", patched(c1, 6, "<i", -5))
write("size-packed-over.pic", patched(c2, 6, "<I", len(c2)))

# ---- Huge and negative sides -----------------------------------------------------
for tag, w, h in (("w32767", 32767, 10), ("h32767", 20, 32767), ("both32767", 32767, 32767),
                  ("w32768", 32768, 10), ("w65536", 65536, 1), ("wmax", 0x7FFFFFFF, 1),
                  ("hmax", 1, 0x7FFFFFFF), ("w0", 0, 10), ("h0", 20, 0), ("wneg", -20, 10),
                  ("hneg", 20, -10), ("hneg1", 20, -1), ("hmin", 20, -0x80000000),
                  ("w4096h4096", 4096, 4096)):
    data = patched(patched(bm8, 18, "<i", w), 22, "<i", h)
    write("side-%s.bmp" % tag, data)
write("side-core-w65535.bmp", patched(core4, 18, "<H", 65535))
write("side-c2-h32767.pic", patched(c2, 48 + 22, "<i", 32767))

# ---- Bit counts ----------------------------------------------------------------
for bits in (0, 2, 3, 16, 32, 255):
    write("bits-%d.bmp" % bits, patched(bm8, 28, "<H", bits))
write("bits-core-3.bmp", patched(core4, 24, "<H", 3))
write("bits-16-bitfields.bmp", patched(patched(bm8, 28, "<H", 16), 30, "<I", 3))
write("planes-0.bmp", patched(bm8, 26, "<H", 0))
for compression in (2, 3, 4, 5, 0xFFFFFFFF):
    write("compression-%x.bmp" % compression, patched(bm8, 30, "<I", compression))

# ---- Colour counts past 256 --------------------------------------------------------
for used in (257, 1000, 65536, 0xFFFFFFFF):
    write("colours-%d.bmp" % used, patched(bm8, 46, "<I", used))
write("colours-4bit-17.bmp", patched(patched(bm8, 28, "<H", 4), 46, "<I", 17))
write("colours-important-300.bmp", patched(bm8, 50, "<I", 300))

# ---- Value tables past 1028 ----------------------------------------------------------
for table in (1029, 1032, 4096, 65535):
    write("table-%d.pic" % table, patched(c1, 4, "<H", table))
write("table-1028.pic", patched(c1, 4, "<H", 1028))
write("table-odd.pic", patched(c1, 4, "<H", 191))
write("method-65535.pic", patched(c1, 2, "<H", 65535))


# ---- Packed data that overruns its output or has no end code -------------------------
def container(bitmap, method, table, stream):
    bi = 14 + struct.unpack_from("<I", bitmap, 14)[0]
    bits = struct.unpack_from("<H", bitmap, 28)[0]
    used = struct.unpack_from("<I", bitmap, 46)[0]
    head = bitmap[:bi + 4 * ((used or 1 << bits) if bits <= 8 else 0)]
    c = bytearray(48)
    c[0:2] = b"CS"
    struct.pack_into("<HHI", c, 2, method, len(table), len(stream))
    c += head + table + stream
    struct.pack_into("<I", c, 14, len(c))
    return c


table = b"".join(struct.pack("<I", v) for v in range(1, 17))
# Run of index 0, repeated 255 times, over and over: far more than 200 bytes of rows.
write("overrun-runtable.pic", container(bm8, 1, table, bytes([0x70, 255]) * 400 + b"\0"))
write("overrun-literal.pic", container(bm8, 1, table, bytes([0xFF]) + b"\xAB" * 508 + b"\0"))
write("noend-runtable.pic", container(bm8, 1, table, bytes([0x10, 0x21]) * 3))
write("cutcommand-runtable.pic", container(bm8, 1, table, bytes([0x10, 0x8F, 1, 2])))
write("index-past-table.pic", container(bm8, 1, table[:8], bytes([0x0F, 250, 0x7F, 200, 0])))
# LZSS: one literal, then matches of 18 repeating it far past the output.
write("overrun-lzss.pic", container(bm8, 2, b"", b"\x01\x41" + b"\x00" + b"\xEE\xFF" * 8 * 40))
write("noend-lzss.pic", container(bm8, 2, b"", b"\xFF" + b"\x42" * 7))
write("cutmatch-lzss.pic", container(bm8, 2, b"", b"\x00\xEE"))
# RLE8 rows that run past the picture, a delta beyond it, no end of bitmap.
# The reader takes as many bytes as uncompressed rows need, so each stream is
# padded with zeros (end-of-line codes) to that size and reaches GDI.
rle_head = rle[:54 + 1024]
rle_rows = ((8 * 37 + 31) // 32) * 4 * 23
for tag, stream in (("run", b"\xFF\x05" * 40 + b"\x00\x01"),
                    ("delta", b"\x00\x02\xFF\xFF\x05\x05\x00\x01"),
                    ("literal", b"\x00\xFF" + b"\x07" * 40),
                    ("noend", b"\x04\x05\x00\x00" * 3),
                    ("lines", b"\x00\x00" * 100 + b"\x02\x03\x00\x01")):
    stream = stream + bytes(rle_rows - len(stream))
    data = bytearray(rle_head + stream)
    struct.pack_into("<I", data, 34, len(stream))
    struct.pack_into("<I", data, 2, len(data))
    write("rle-%s.bmp" % tag, data)

# ---- Binary garbage ---------------------------------------------------------------------
rand = random.Random(11)
write("garbage.bmp", bytes(rand.randrange(256) for _ in range(3000)))
write("garbage-bm.bmp", b"BM" + bytes(rand.randrange(256) for _ in range(3000)))
write("garbage-cs.pic", b"CS" + bytes(rand.randrange(256) for _ in range(3000)))
write("zeros.bmp", bytes(1078))
write("noextension", good("small8.bmp"))
write("noext-garbage", bytes(rand.randrange(256) for _ in range(200)))
write("frame.bmp", bm8)
write("frame2.bmp", good("bm4-info.bmp"))
shutil.rmtree(work)


# ---- Scripts -----------------------------------------------------------------------------
def script(name, *statements, head="Rud Data"):
    text = "\r\n".join((head,) + statements) if head is not None else "\r\n".join(statements)
    write(name, text.encode("latin-1") if isinstance(text, str) else text)


frames = " ".join(["frame.bmp", "frame2.bmp"] * 51)[: -len(" frame2.bmp")]  # 101 names
script("frames101.rud", "NOL_SET shown.bmp", "NOL_OFF " + frames + " LP_LOOP 1 2 100")
script("sequences101.rud", "NOL_SET shown.bmp",
       *["NOL_OFF frame.bmp LP_LOOP 1 100"] * 101)
script("overlays21.rud", "NOL_SET shown.bmp", "NOL_OF2 " + " ".join(["frame.bmp"] * 21) + " LP_LOOP 50")
# Statements cut short: the file ends inside each statement's operands.
for tag, text in (("nxt", "NXT_SET"), ("nxt-name", "NXT_SET next.rud"), ("tim", "TIM_SET min"),
                  ("tim-max", "TIM_SET mouse no_auto min 2 max"), ("nol-set", "NOL_SET"),
                  ("msk", "MSK_MAG frame.bmp range"), ("msk-rgb", "MSK_MAG frame.bmp 255 0"),
                  ("off", "NOL_OFF"), ("off-loop", "NOL_OFF frame.bmp LP_LOOP min 1 max"),
                  ("off-noloop", "NOL_OFF frame.bmp frame2.bmp"), ("of2", "NOL_OF2 frame.bmp"),
                  ("mov", "NOL_MOV frame.bmp LP_LOOP 5 100 mov 1 2"),
                  ("mov-mode", "NOL_MOV frame.bmp NO_LOOP 5 100"),
                  ("off-loopword", "NOL_OFF LP_LOOP 1 100"), ("mov-dbl", "NOL_MOV DBL NO_LOOP")):
    script("cut-%s.rud" % tag, "NOL_SET shown.bmp", text)
# Tokens and lines of 10,000 bytes.
long_name = "a" * 9996 + ".bmp"
script("token10k.rud", "NOL_SET " + long_name)
script("token10k-quoted.rud", "NOL_SET shown.bmp", 'NOL_OFF "' + "b" * 10000)
script("token10k-next.rud", "NOL_SET shown.bmp", "NXT_SET " + "n" * 9996 + ".rud 2")
script("line10k.rud", "x" * 10000, "Rud Data", "NOL_SET shown.bmp", head=None)
script("number10k.rud", "NOL_SET shown.bmp", "NOL_OFF frame.bmp LP_LOOP " + "9" * 10000 + " 100")
# Names without extension: a bitmap named so, and a script naming it.
script("noext.rud", "NOL_SET noextension", "NOL_OFF noextension frame.bmp LP_LOOP 1 100")
script("noext-garbage.rud", "NOL_SET shown.bmp", "NOL_MAG noext-garbage")
# Nested scripts: a load that names a script, or itself.
script("nested-set.rud", "NOL_SET shown.bmp", "NOL_SET inner.rud")
script("nested-mag.rud", "NOL_SET shown.bmp", "NOL_MAG nested-mag.rud")
script("nested-msk.rud", "NOL_SET shown.bmp", "MSK_MAG frames101.rud 0 0 0")
script("inner.rud", "NOL_SET frame.bmp")
# Hostile pictures inside a script, and odd numbers.
script("badframes.rud", "NOL_SET shown.bmp",
       "NOL_OFF cut-bm-54.bmp bits-3.bmp colours-257.bmp table-1032.pic LP_LOOP 1 100")
script("badbase.rud", "NOL_SET side-both32767.bmp", "NOL_OFF frame.bmp LP_LOOP 1 100")
script("numbers.rud", "NOL_SET shown.bmp", "TIM_SET min 32767 max -5",
       "NOL_OFF frame.bmp frame2.bmp DBL LP_LOOP min -32768 max 65536 0",
       "NOL_MOV frame.bmp LP_LOOP -1 1 mov_clr 99999 -99999 32767 -32768",
       "NOL_OF2 frame2.bmp NO_LOOP 0")
script("noheader.rud", "NOL_SET shown.bmp", head="Rud Dat")
script("empty.rud", head="")
rand = random.Random(12)
write("garbage.rud", b"Rud Data\r\n" + bytes(rand.randrange(256) for _ in range(4000)))
write("garbage-nohead.rud", bytes(rand.randrange(256) for _ in range(4000)))
