#!/bin/sh
# The Debian package that cpack makes holds the same install under /usr and
# passes lintian without errors.
# Usage: debian_package.sh BUILD_DIR
set -eu
build=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/lextron-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/lextron ./usr/share/lextron/master.dic ./usr/share/lextron/word-frequencies.dat ./usr/share/lextron/word-pairs.dat ./usr/share/lextron/known-words.dat \
         ./usr/share/lextron/suggest-index.dat ./usr/share/lextron/master-words.dat \
         ./usr/share/lextron/lextron.doc ./usr/share/man/man1/lextron.1.gz ./usr/share/doc/lextron/copyright \
         ./usr/share/lextron/en_GB/master.dic ./usr/share/lextron/en_GB/suggest-index.dat \
         ./usr/share/lextron/en_GB/master-words.dat ./usr/share/lextron/en_GB-ize/master.dic \
         ./usr/share/lextron/en_GB-ize/suggest-index.dat ./usr/share/lextron/en_GB-ize/master-words.dat \
         ./usr/share/lextron/en_CA/master.dic ./usr/share/lextron/en_CA/suggest-index.dat \
         ./usr/share/lextron/en_CA/master-words.dat ./usr/share/lextron/en_AU/master.dic \
         ./usr/share/lextron/en_AU/suggest-index.dat ./usr/share/lextron/en_AU/master-words.dat \
         ./usr/share/lextron/words/computing.txt ./usr/share/lextron/words/python.txt \
         ./usr/share/lextron/words/LICENSES.txt; do
    echo "$contents" | grep -qx "$f" || { echo "FAIL: the package has no $f" >&2; exit 1; }
done
# The regular expressions' library is loaded at run time, when a settings
# file's ignore patterns are first compiled, so the scan of what the program
# links cannot find it: the package must name it, besides what the scan finds.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libpcre2-8-0 libc6 libncursesw6; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" ||
        { echo "FAIL: the package depends on no $package: $depends" >&2; exit 1; }
done
# lintian refuses nothing for running as root; it only warns about it.
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "FAIL: lintian found errors" >&2; exit 1; }
echo "debian package: ok"
