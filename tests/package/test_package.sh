#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it from this build tree, lintian finds nothing wrong
# with it (no error, no warning), dpkg -x unpacks it into a scratch root, and the unpacked program
# runs headless there, with its man page, documents, licence, changelog, desktop entry and icons
# in their places and its dependencies in the control file. Before that, building the program
# alone makes everything cmake --install needs.
#
#   test_package.sh CPACK BUILD_DIR
# Exits 77 (skipped) when dpkg-deb or dpkg-shlibdeps is missing; lintian is left out (with a
# line saying so) where it is not installed.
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

# The program's own target builds the files the install takes besides the program.
man_page=$build/packaging/quorvane.6.gz
rm -f "$man_page"
cmake --build "$build" --target quorvane >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; fail "the program did not build"; }
[ -s "$man_page" ] || fail "building the program alone did not make the man page"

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

if command -v lintian >/dev/null; then
  lintian "$deb" >"$scratch/lintian.log" 2>&1 || true
  cat "$scratch/lintian.log"
  ! grep -q '^[EW]: ' "$scratch/lintian.log" || fail "lintian found errors or warnings"
else
  echo "lintian is not installed (scripts/deps installs it): the package is not checked by it"
fi

dpkg -x "$deb" "$scratch/root"
root=$scratch/root/usr
icons=share/icons/hicolor
for file in games/quorvane share/man/man6/quorvane.6.gz share/doc/quorvane/README.md \
            share/doc/quorvane/copyright share/doc/quorvane/changelog.gz \
            share/applications/quorvane.desktop $icons/scalable/apps/quorvane.svg; do
  [ -s "$root/$file" ] || fail "$file is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/$icons/${size}x$size/apps/quorvane.png
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon"
done
zcat "$root/share/man/man6/quorvane.6.gz" | head -5 | grep -q '^\.TH QUORVANE 6' || fail "man page"
# The changelog's latest entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/share/doc/quorvane/changelog.gz" | head -1 | grep -q "^quorvane ($version) " ||
  fail "the changelog's latest entry is not version $version"
grep -q '^License: Expat$' "$root/share/doc/quorvane/copyright" || fail "copyright file"
grep -q '^Exec=quorvane --display=window$' "$root/share/applications/quorvane.desktop" ||
  fail "desktop entry"

# The unpacked program, headless, in AutoDemo, from the scratch root.
out=$(cd "$scratch" && ASAN_OPTIONS=detect_leaks=0 "$root/games/quorvane" --display=headless --keys=x D)
[[ $out == "Elapsed time: "* ]] || fail "the unpacked program printed: $out"
"$root/games/quorvane" --version | grep -q '^quorvane ' || fail "--version"
echo "the unpacked program ran the show: $out"
