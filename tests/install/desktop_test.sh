#!/usr/bin/env bash
# The desktop's view of an install in a scratch prefix whose share/ is the
# data home: the file types as the desktop tells them, Dorvik as their
# default application, and the desktop entry, AppStream metadata, icons and
# screenshot as their validators and the build see them.
#   desktop_test.sh BUILD_DIR
# Exits with 77 (skipped) only when a tool it needs is absent.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in xdg-mime mimetype update-mime-database update-desktop-database desktop-file-validate \
            appstreamcli python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
fail() {
  echo "$*"
  exit 1
}

usr=$work/usr
cmake --install "$build" --prefix "$usr" >/dev/null
export XDG_DATA_HOME=$usr/share XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
update-mime-database "$usr/share/mime"
update-desktop-database "$usr/share/applications"

# Containers by their first bytes, also under a bitmap's name; bitmaps stay
# bitmaps; scripts by their extension.
cp "$usr/share/dorvik/village.pic" "$work/village.pic"
cp "$usr/share/dorvik/village.pic" "$work/container.bmp"
cp "$usr/share/dorvik/bird1.bmp" "$work/bird.bmp"
cp "$usr/share/dorvik/demo.rud" "$work/demo.rud"
while read -r file type; do
  found=$(xdg-mime query filetype "$work/$file")
  [ "$found" = "$type" ] || fail "$file: $found, not $type"
done <<'CASES'
village.pic application/x-dorvik-picture
container.bmp application/x-dorvik-picture
bird.bmp image/bmp
demo.rud text/x-dorvik-script
CASES
for type in application/x-dorvik-picture text/x-dorvik-script; do
  default=$(xdg-mime query default "$type")
  [ "$default" = org.dorvik.Dorvik.desktop ] || fail "default for $type: '$default'"
done

desktop-file-validate "$usr/share/applications/org.dorvik.Dorvik.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/org.dorvik.Dorvik.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$usr/share/metainfo/org.dorvik.Dorvik.metainfo.xml"

# The icons are the program's 32 x 32 icon enlarged by whole steps, each
# pixel a square; the screenshot is the demo as Dorvik plays it.
python3 - "$usr/share/icons/hicolor" <<'PY'
import struct, sys, zlib
def read(path):
    data = open(path, 'rb').read()
    width, height = struct.unpack('>II', data[16:24])
    at, idat = 8, b''
    while at < len(data):
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT': idat += data[at + 8:at + 8 + size]
        at += 12 + size
    raw, rows, stride = zlib.decompress(idat), [], width * 4
    previous = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1: row[x] = (row[x] + a) & 255
            elif kind == 2: row[x] = (row[x] + b) & 255
            elif kind == 3: row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows
base = read(sys.argv[1] + '/32x32/apps/dorvik.png')
assert base[:2] == (32, 32), base[:2]
assert any(row[x + 3] == 0 for row in base[2] for x in range(0, 128, 4)), 'no transparent pixel'
for factor in (2, 4, 8):
    size = 32 * factor
    width, height, rows = read(f'{sys.argv[1]}/{size}x{size}/apps/dorvik.png')
    assert (width, height) == (size, size), (width, height)
    for y in range(size):
        for x in range(size):
            assert rows[y][4 * x:4 * x + 4] == base[2][y // factor][4 * (x // factor):4 * (x // factor) + 4], (size, x, y)
PY
"$build/dorvik" --headless --seed 1 --run 3000 --snapshot "$work/demo.png" --events /dev/null
cmp "$work/demo.png" "$usr/share/doc/dorvik/screenshot.png" || fail "the screenshot is not the demo's"
grep -q 'width="640" height="480"' "$usr/share/metainfo/org.dorvik.Dorvik.metainfo.xml" ||
  fail "the metadata gives the screenshot another size"
echo "desktop: the file types, the default application, the entry, the metadata and the icons hold"
