#!/usr/bin/env bash
# Builds the browser version into OUT (static files with relative addresses)
# and OUT/../dorvik-web-VERSION.tar.gz of it.
#   web/build.sh TOP OUT
# Needs a native Release build (for the resource compiler and the code page
# tables), emscripten, and the C libraries web/deps.sh builds.
set -euo pipefail
top=$(realpath "$1")
out=$(realpath -m "$2")
jobs=${DORVIK_JOBS:-4}
native=$top/build/release
work=$top/build/web-work
# Debian's emcc finds its JavaScript modules through NODE_PATH; emscripten's
# Node loader breaks under Node's built-in fetch.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 18 ] && export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"

cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=Release -DDORVIK_TESTS=OFF -DDORVIK_WERROR=OFF \
  >/dev/null
cmake --build "$native" -j "$jobs" --target dorvik
mkdir -p "$work/generated"
g++ -std=c++20 -O2 -I "$top" -I "$top/platform/include" -o "$work/cp932-tables" \
  "$top/web/cp932_tables.cpp" "$top/web/cp932_dump.cpp" "$native/libwin16.a" -lpng -ldl
"$work/cp932-tables" "$work/generated/cp932_tables.cpp" /usr/share/unifont/unifont_jp.hex \
  "$work/generated/unifont_jp.hex"
# The demo scene's files, which the page's file system holds as /dorvik.
rm -rf "$work/generated/scenes"
mkdir -p "$work/generated/scenes"
scenes() { find "$top/samples" -maxdepth 1 -type f \( -name '*.pic' -o -name '*.bmp' -o -name '*.rud' \); }
scenes | xargs cp -t "$work/generated/scenes"

DORVIK_JOBS=$jobs "$top/web/deps.sh" "$work/deps"
emcmake cmake -S "$top/web" -B "$work/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DNATIVE_BUILD="$native" -DWEB_DEPS="$work/deps/prefix" -DWEB_GENERATED="$work/generated" \
  ${DORVIK_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$work/wasm" -j "$jobs"

rm -rf "$out"
mkdir -p "$out"
cp "$work/wasm/dorvik-core.js" "$work/wasm/dorvik-core.wasm" "$out/"
cp "$top/web/page/"* "$out/"
cp "$top/samples/web-host.html" "$out/"
# The page's own folder holds the sample scenes, for ?show=NAME.
scenes | xargs cp -t "$out"
version=$(sed -n 's/^project(dorvik VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
tar -czf "$(dirname "$out")/dorvik-web-$version.tar.gz" -C "$(dirname "$out")" "$(basename "$out")"
echo "Built $out ($(du -sb "$out" | cut -f1) bytes) and dorvik-web-$version.tar.gz"
