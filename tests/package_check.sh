#!/bin/sh
# The Debian package: the files of an install under /usr and nothing else, owned by root, the
# runtime libraries and the font among its dependencies, and no error from lintian.
# usage: package_check.sh FRAGFIELD.deb SOURCE_DIR
set -e
DEB=$1 SRC=$2
T=$(mktemp -d /tmp/fragfield-package.XXXXXX)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
dpkg-deb -c "$DEB" > "$T/listing"
grep -v '^d' "$T/listing" | awk '{print $6}' | sed 's|^\./usr/||' | sort > "$T/all"
sed 's|^\(share/games/fragfield/kept/\).*\.kept$|\1*.kept|' "$T/all" | sort -u > "$T/files"
# The pictures, and each shipped map's jumps and texture.
maps=$(ls "$SRC"/data/maps/*.txt | wc -l)
[ "$(grep -c '^share/games/fragfield/kept/' "$T/all")" -gt "$maps" ] || fail "the package ships the maps' kept results"
sh "$SRC/tests/expected_files.sh" "$SRC" > "$T/expected"
diff "$T/expected" "$T/files" || fail "the package holds the install's files under /usr"
awk '{print $2}' "$T/listing" | sort -u | grep -qvx "root/root" && fail "every file belongs to root"
depends=$(dpkg-deb -f "$DEB" Depends)
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 fonts-liberation2; do
  echo "$depends" | grep -q "$d" || fail "the package depends on $d: $depends"
done
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "the package is in section games"
lintian --fail-on error "$DEB" || fail "lintian reports an error"
echo "package: ok"
