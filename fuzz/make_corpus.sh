#!/bin/sh
# Regenerates the seed corpora of the fuzz targets (corpus/<target>/) from the
# fixture tools and the repository's own scripts:
#   fuzz/make_corpus.sh BUILD_DIR
# (BUILD_DIR holds dorvik-testpics, dorvik-picpack and dorvik-scene).
set -e
bin=$(cd "${1:?usage: make_corpus.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus="$here/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"/picture "$corpus"/run_table "$corpus"/lzss "$corpus"/script \
  "$corpus"/text_readers "$corpus"/profile "$corpus"/host_script

# Pictures: every fixture kind below 16 KB, and containers of each method.
mkdir -p "$work/pics"
"$bin/dorvik-testpics" make "$work/pics"
for f in "$work"/pics/*.bmp; do
  n=$(basename "$f" .bmp)
  [ "$(wc -c < "$f")" -lt 16384 ] || continue
  cp "$f" "$corpus/picture/$n.bmp"
  case "$n" in *-core|*rle*) continue ;; esac
  for m in 0 1 2; do "$bin/dorvik-picpack" --method $m "$f" "$corpus/picture/$n-m$m.pic"; done
done

ln -s picture "$corpus/picture8"  # the same seeds on an 8-bit display

# The unpackers: the value table and stream of each packed container, with
# the sizes each target reads first (see run_table.cpp and lzss.cpp).
python3 - "$corpus" <<'PY'
import glob, os, struct, sys
corpus = sys.argv[1]
for path in sorted(glob.glob(os.path.join(corpus, "picture", "*.pic"))):
    c = open(path, "rb").read()
    method, table, packed = struct.unpack_from("<HHI", c, 2)
    bi = 48 + 14
    size, width, height, planes, bits = struct.unpack_from("<IiiHH", c, bi)
    used = struct.unpack_from("<I", c, bi + 32)[0]
    colours = (used or 1 << bits) if bits <= 8 else 0
    start = bi + size + 4 * colours
    out = ((bits * width + 31) // 32) * 4 * abs(height)
    if out > 65535:
        continue
    name = os.path.basename(path)[:-4]
    if method == 1:
        data = struct.pack("<HB", out, table // 4) + c[start:start + table + packed]
        open(os.path.join(corpus, "run_table", name), "wb").write(data)
    elif method == 2:
        stream = c[start + table:start + table + packed]
        half = len(stream) // 2
        data = (struct.pack("<HH", out, half) + stream[:half] +
                struct.pack("<HH", out, len(stream) - half) + stream[half:])
        open(os.path.join(corpus, "lzss", name), "wb").write(data)
PY

# Scripts with their pictures: each script of the animation scenes, the
# script first, then every file of its scene after a "--file NAME" line.
"$bin/dorvik-scene" --picpack "$bin/dorvik-picpack" --cases "$work/scenes"
for rud in "$work"/scenes/*/*.rud; do
  dir=$(dirname "$rud")
  out="$corpus/script/$(basename "$dir")-$(basename "$rud" .rud)"
  cat "$rud" > "$out"
  for f in "$dir"/*; do
    [ "$(wc -c < "$f")" -lt 16384 ] || continue
    printf '\n--file %s\n' "$(basename "$f")" >> "$out"
    cat "$f" >> "$out"
  done
done

# Text readers: a buffer choice, a reader order, then a script or settings file.
i=0
for f in "$work"/scenes/*/*.rud "$top"/tests/e2e/cases/*/*.ini; do
  [ -f "$f" ] || continue
  i=$((i + 1))
  { printf '\001\344\033'; cat "$f"; } > "$corpus/text_readers/$i"
  { printf '\000\125\125'; cat "$f"; } > "$corpus/text_readers/$i-tokens"
done
printf '\002\000\000short\r\nline\nwithout CR\rand\000zero\r\n' > "$corpus/text_readers/lines"
printf '\003\252\377 12 -7 0x1F 3.25 -0.5e3 1e99 abc "quoted token" ,, 99999999999\r\n' \
  > "$corpus/text_readers/numbers"

# Settings files: a section, a key and a buffer size, then the file.
for f in "$top"/tests/e2e/cases/*/*.ini; do
  [ -f "$f" ] || continue
  { printf 'Dorvik\nWindowX\n\377\n'; cat "$f"; } > "$corpus/profile/$(basename "$(dirname "$f")")"
done
printf 'Sec\nkey\n\010\n[sec]\r\nKEY = "a value that is long"\r\n;k=no\r\n[sec]\r\nkey=second\r\n' \
  > "$corpus/profile/cut"
printf 'x\ny\n\001\n[x]\ny=\x83\x41\x83\x42\x83\x43\n[z]\n  = empty key\nnovalue\n' > "$corpus/profile/dbcs"

# Host scripts: the end-to-end cases' scripts.
for f in "$top"/tests/e2e/cases/*/script; do
  cp "$f" "$corpus/host_script/$(basename "$(dirname "$f")")"
done
