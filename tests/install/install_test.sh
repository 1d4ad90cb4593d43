#!/usr/bin/env bash
# The installed command on its own: installs the build into a temporary
# prefix (prefix) or unpacks the Debian package made from it (deb), hides the
# source tree's samples in a mount namespace of its own, and plays the
# installed demo headless: its snapshot and event log are the build's.
#   install_test.sh prefix|deb BUILD_DIR SOURCE_DIR
# Exits with 77 (skipped) only when a tool it needs is absent.
set -euo pipefail
kind=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skip() {
  echo "skipped: $*"
  exit 77
}
unshare --map-root-user --mount true 2>/dev/null || skip "no private mount namespace (unshare)"

usr=$work/root/usr
case $kind in
  prefix)
    cmake --install "$build" --prefix "$usr" >/dev/null
    ;;
  deb)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing"
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
    deb=$(ls "$work"/package/dorvik_*.deb)
    depends=$(dpkg-deb --field "$deb" Depends)
    for needed in libpng16-16 libsdl2-2.0-0 unifont; do
      [[ $depends == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; exit 1; }
    done
    # The dependencies never hang on what the build folder found: a folder
    # configured without dpkg-shlibdeps has the same packaging settings, and
    # cpack without it refuses, naming the package to install.
    shlibdeps=$(command -v dpkg-shlibdeps) || skip "dpkg-shlibdeps is missing"
    : >"$work/not-a-tool"
    without_shlibdeps() {
      unshare --map-root-user --mount sh -c 'mount --bind "$1" "$2" && shift 2 && "$@"' \
        sh "$work/not-a-tool" "$shlibdeps" "$@"
    }
    without_shlibdeps cmake -S "$source" -B "$work/configured" -DDORVIK_TESTS=OFF >/dev/null
    packaging() { grep -E '^set\(CPACK_(DEBIAN|PROJECT_CONFIG)' "$1/CPackConfig.cmake"; }
    diff <(packaging "$build") <(packaging "$work/configured") ||
      { echo "configured without dpkg-shlibdeps, the package differs"; exit 1; }
    status=0
    refusal=$(cd "$work" && without_shlibdeps cpack -G DEB --config "$build/CPackConfig.cmake" \
      -B "$work/refused" 2>&1) || status=$?
    [ "$status" -ne 0 ] && [[ $refusal == *"Install the Debian package dpkg-dev"* ]] &&
      ! ls "$work"/refused/*.deb 2>/dev/null ||
      { echo "without dpkg-shlibdeps: status $status, $refusal"; exit 1; }
    # Debian's own check passes it: no error, no warning.
    command -v lintian >/dev/null || skip "lintian is missing"
    lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
      { echo "lintian refuses the package:"; cat "$work/lintian"; exit 1; }
    # Installing runs no script of its own: the file types, the desktop entry
    # and the icons are registered by the triggers of shared-mime-info,
    # desktop-file-utils and the icon theme, which watch the folders they are
    # in, and removing the package leaves nothing behind.
    control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
    [[ $control != *inst* && $control != *rm* ]] || { echo "maintainer scripts: $control"; exit 1; }
    contents=$(dpkg-deb --contents "$deb")
    for folder in share/mime/packages share/applications share/icons/hicolor/32x32/apps; do
      [[ $contents == *" ./usr/$folder/"?* ]] || { echo "nothing in $folder"; exit 1; }
    done
    dpkg-deb --extract "$deb" "$work/root"
    ;;
esac
for file in bin/dorvik bin/dorvik-picpack share/dorvik/demo.rud share/man/man1/dorvik.1.gz \
            share/man/man1/dorvik-picpack.1.gz share/doc/dorvik/README.md \
            share/bash-completion/completions/dorvik; do
  [ -e "$usr/$file" ] || { echo "not installed: $file"; exit 1; }
done
bash -n "$usr/share/bash-completion/completions/dorvik"
# The completion offers the options and their values, where bash-completion is.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed=$(PATH="$usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_words() {
      COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      _dorvik dorvik "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
      echo "${COMPREPLY[*]}"
    }
    complete_words dorvik --dep
    complete_words dorvik --mode s' sh "$usr/share/bash-completion/completions/dorvik")
  [ "$completed" = $'--depth\nstandard' ] || { echo "completion: $completed"; exit 1; }
fi

"$build/dorvik" --headless --seed 1 --run 2000 --snapshot "$work/build.png" \
  --events "$work/build.events"
mkdir "$work/empty"
unshare --map-root-user --mount sh -c \
  'mount --bind "$1" "$2/samples" && test ! -e "$2/samples/demo.rud" && cd "$3" &&
   "$4/bin/dorvik" --headless --seed 1 --run 2000 --snapshot installed.png \
     --events installed.events' \
  sh "$work/empty" "$source" "$work" "$usr"
cmp "$work/build.png" "$work/installed.png"
cmp "$work/build.events" "$work/installed.events"
"$usr/bin/dorvik-picpack" --help >/dev/null
# Without its demo scene the installed command says so.
rm -r "$usr/share/dorvik"
status=0
error=$("$usr/bin/dorvik" --headless 2>&1) || status=$?
[ "$status" -eq 2 ] && [ "$error" = "dorvik: $usr/share/dorvik/demo.rud: the demo scene is not installed" ] ||
  { echo "without the demo scene: status $status, $error"; exit 1; }
echo "$kind: the installed $("$usr/bin/dorvik" --version) plays the build's demo"
