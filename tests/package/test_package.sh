#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it from this build tree, dpkg -x unpacks it into a
# scratch root, and the unpacked program runs headless there, with its man page, documents,
# desktop entry and icon in their places and its dependencies in the control file.
#
#   test_package.sh CPACK BUILD_DIR
# Exits 77 (skipped) when dpkg-deb or dpkg-shlibdeps is missing.
set -euo pipefail
cpack=$1
build=$2
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (dpkg-dev)"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$scratch"/out/quorvane_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libc6* ]] || fail "no libc6 among the dependencies"
[[ $depends == *libstdc++6* ]] || fail "no libstdc++6 among the dependencies"
[[ $depends == *zlib1g* ]] || fail "no zlib1g among the dependencies"
if ldd "$build/quorvane" | grep -q libSDL2; then
  [[ $depends == *libsdl2* ]] || fail "the program uses SDL2, but the package does not depend on it"
fi

dpkg -x "$deb" "$scratch/root"
root=$scratch/root/usr
for file in bin/quorvane share/man/man6/quorvane.6.gz share/doc/quorvane/README.md \
            share/applications/quorvane.desktop share/icons/hicolor/64x64/apps/quorvane.png; do
  [ -s "$root/$file" ] || fail "$file is not in the package"
done
zcat "$root/share/man/man6/quorvane.6.gz" | head -5 | grep -q '^\.TH QUORVANE 6' || fail "man page"
grep -q '^Exec=quorvane --display=window$' "$root/share/applications/quorvane.desktop" ||
  fail "desktop entry"

# The unpacked program, headless, in AutoDemo, from the scratch root.
out=$(cd "$scratch" && ASAN_OPTIONS=detect_leaks=0 "$root/bin/quorvane" --display=headless --keys=x D)
[[ $out == "Elapsed time: "* ]] || fail "the unpacked program printed: $out"
"$root/bin/quorvane" --version | grep -q '^quorvane ' || fail "--version"
echo "the unpacked program ran the show: $out"
