#!/usr/bin/env bash
# Builds the C libraries the browser build links (zlib, libpng, giflib,
# libwebp) with emcc from Debian's own source packages, the same versions as
# the native build's, into DIR/prefix. Sources are fetched with `apt-get
# source` (a deb-src line for the system's archive is needed).
#   web/deps.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
prefix=$dir/prefix
jobs=${DORVIK_JOBS:-4}
[ -f "$prefix/.done" ] && exit 0
mkdir -p "$dir/src" "$prefix"
cd "$dir/src"
for package in zlib libpng1.6 giflib libwebp; do
  ls -d "$dir"/src/*/ 2>/dev/null | grep -q "/${package%1.6}[-_0-9.]*" ||
    apt-get source -qq "$package" >/dev/null
done
unpacked() { ls -d "$dir"/src/"$1"-*/ | head -n 1; }
export CFLAGS="-O2"

cd "$(unpacked zlib)"
emconfigure ./configure --static --prefix="$prefix" >/dev/null
emmake make -j"$jobs" libz.a >/dev/null
cp libz.a "$prefix/lib/" 2>/dev/null || { mkdir -p "$prefix/lib" "$prefix/include"; cp libz.a "$prefix/lib/"; }
mkdir -p "$prefix/include" && cp zlib.h zconf.h "$prefix/include/"

cd "$(unpacked libpng1.6)"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSKIP_INSTALL_EXECUTABLES=ON -DSKIP_INSTALL_PROGRAMS=ON >/dev/null
cmake --build build-web -j"$jobs" >/dev/null
cmake --install build-web >/dev/null

cd "$(unpacked giflib)"
for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  [ -f $c.c ] && emcc $CFLAGS -c $c.c -o $c.o
done
emar rcs "$prefix/lib/libgif.a" ./*.o
cp gif_lib.h "$prefix/include/"

cd "$(unpacked libwebp)"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
  -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
  -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_ENABLE_SIMD=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build-web -j"$jobs" >/dev/null
cmake --install build-web >/dev/null
touch "$prefix/.done"
