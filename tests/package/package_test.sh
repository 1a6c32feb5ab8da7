#!/usr/bin/env bash
# The Debian package as a player gets it: cpack builds it from the release build, it is unpacked
# into a throw-away root, and the installed programs run from another folder with the source
# tree out of their sight (the game must find its assets beside its binary, not in the tree).
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/luckburrow_*.deb)
info=$(dpkg-deb --info "$deb")
[[ $info == *"Depends: "*libsdl2* ]] || fail "the package names no SDL dependency"
root=$work/root
dpkg-deb -x "$deb" "$root"

for program in luckburrow luckburrow-par luckburrow-scores; do
    [[ -x $root/usr/bin/$program ]] || fail "no /usr/bin/$program in the package"
done
for program in luckburrow luckburrow-par luckburrow-scores; do
    "$root/usr/bin/$program" --version | grep -Eq "^$program [0-9]+\.[0-9]+\.[0-9]+ \(commit [0-9a-f]{12}|unknown\)" ||
        fail "$program --version says \"$("$root/usr/bin/$program" --version 2>&1 | head -1)\""
done
[[ -f $root/usr/lib/systemd/system/luckburrow-scores.service ]] || fail "no systemd unit for the service"
for size in 16 48 256; do
    [[ -f $root/usr/share/icons/hicolor/${size}x$size/apps/luckburrow.png ]] || fail "no $size px icon"
done
desktop-file-validate "$root/usr/share/applications/com.vantorsoft.luckburrow.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.vantorsoft.luckburrow.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"

# Play a script with the installed game from a folder of its own, the source tree's assets
# hidden from it (the build's default asset path names the source tree).
play=$work/play
mkdir -p "$play"
cp "$source/tests/e2e/spin5.txt" "$play/"
(cd "$play" && env -u LUCKBURROW_ASSET_ROOT "$root/usr/bin/luckburrow" --offscreen --seed 18 \
    --data-dir "$play/data" --start machine:0 --script spin5.txt >"$play/log.txt" 2>&1) ||
    { cat "$play/log.txt" >&2; fail "the installed game did not play the script"; }
grep -q "^assets: $root/usr/share/luckburrow$" "$play/log.txt" ||
    { cat "$play/log.txt" >&2; fail "the installed game did not take its installed assets"; }
ls "$play"/*.png >/dev/null 2>&1 || fail "the script's shots were not written"
echo "package test: $(basename "$deb") installs and plays"
