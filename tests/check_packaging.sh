#!/usr/bin/env bash
# The desktop files validate, a staged install holds exactly the game's files,
# the Debian package holds the same files with the right control fields and a
# stripped binary, and lintian finds nothing in it but the placeholder
# maintainer's address. The package, the manual page's header, the
# changelog's newest entry and the metainfo's newest release all name the
# version given, and the last two the same day.
# Arguments: the source folder, the build folder and the version.
set -u
source_dir=$1
build_dir=$2
version=$3
id=org.paddleball.paddleball
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

out=$(desktop-file-validate "$source_dir/packaging/$id.desktop" 2>&1) || fail "desktop-file-validate exited non-zero"
[ -z "$out" ] || fail "desktop-file-validate: $out"
# Pedantic: nothing but the one note that the two releases' appstream cannot
# agree on. 1.0 wants <developer> and calls <developer_name> deprecated; 0.16
# knows only <developer_name>, and notes <developer> as an unknown tag.
appstreamcli validate --pedantic --no-net "$source_dir/packaging/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || fail "appstreamcli validate: $(cat "$work/appstream.log")"
notes=$(grep -E '^[EWIP]: ' "$work/appstream.log" | grep -Ev "^I: $id:[0-9]+: unknown-tag developer$" || true)
[ -z "$notes" ] || fail "appstreamcli validate --pedantic: $notes"

# The version and the day of the release as the package's files tell them,
# each read as its readers read it: the changelog by dpkg, the metainfo as XML
# (its newest release first), the manual page by its header's fourth field.
check_versions() {
  local share=$1 changelog=$work/changelog
  gunzip -c "$share/doc/paddleball/changelog.gz" >"$changelog"
  local entry day
  entry=$(dpkg-parsechangelog -l "$changelog" -S Version)
  [ "$entry" = "$version" ] || fail "the changelog's newest entry is $entry, not $version"
  day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
  read -r release release_day < <(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as tree
newest = tree.parse(sys.argv[1]).find("releases/release")
print(newest.get("version"), newest.get("date"))' "$share/metainfo/$id.metainfo.xml")
  [ "$release" = "$version" ] || fail "the metainfo's newest release is $release, not $version"
  [ "$release_day" = "$day" ] || fail "the metainfo's newest release is of $release_day, the changelog's of $day"
  local header
  header=$(gunzip -c "$share/man/man6/paddleball.6.gz" | sed -n '1s/^\.TH [^ ]* [^ ]* "[^"]*" "\([^"]*\)".*/\1/p')
  [ "$header" = "paddleball $version" ] || fail "the manual page's header names '$header', not 'paddleball $version'"
}

DESTDIR="$work/stage" cmake --install "$build_dir" --prefix /usr >/dev/null || fail "cmake --install"
expected="/usr/games/paddleball
/usr/share/applications/$id.desktop
/usr/share/doc/paddleball/changelog.gz
/usr/share/doc/paddleball/copyright
/usr/share/icons/hicolor/128x128/apps/$id.png
/usr/share/icons/hicolor/16x16/apps/$id.png
/usr/share/icons/hicolor/22x22/apps/$id.png
/usr/share/icons/hicolor/24x24/apps/$id.png
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/icons/hicolor/32x32/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/64x64/apps/$id.png
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/man/man6/paddleball.6.gz
/usr/share/metainfo/$id.metainfo.xml"
staged=$(cd "$work/stage" && find . -type f -o -type l | sed 's|^\.||' | sort)
[ "$staged" = "$expected" ] || fail "staged install holds:
$staged
expected:
$expected"

(cd "$build_dir" && cpack -B "$work/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no .deb was made"
else
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = paddleball ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
  [ "$(field Section)" = games ] || fail "Section: $(field Section)"
  [ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends)"
  packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' | sort)
  [ "$packaged" = "$expected" ] || fail "the package holds:
$packaged
expected:
$expected"
  for dependency in qt6-qpa-plugins libqt6widgets6 libqt6gui6 libc6; do
    grep -q "$dependency" <<<"$(field Depends)" || fail "Depends lacks $dependency: $(field Depends)"
  done
  # The icon is PNG: neither the game nor its package needs Qt Svg.
  ! grep -q svg <<<"$(field Depends)" || fail "Depends names Qt Svg: $(field Depends)"
  description=$(field Description)
  [ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description needs a summary and a long text: $description"
  dpkg-deb -x "$deb" "$work/unpacked"
  [ -s "$work/unpacked/usr/share/doc/paddleball/copyright" ] || fail "no copyright file"
  file "$work/unpacked/usr/games/paddleball" | grep -q ', stripped' || fail "binary not stripped: $(file "$work/unpacked/usr/games/paddleball")"
  grep -q '^License: Expat' "$work/unpacked/usr/share/doc/paddleball/copyright" || fail "copyright names no Expat licence"
  check_versions "$work/unpacked/usr/share"
  # With the placeholder maintainer, its address is all that lintian may
  # report: in the control file and in the changelog that it signs.
  allowed='^E: paddleball: bogus-mail-host(-in-debian-changelog)? '
  command -v lintian >/dev/null || fail "lintian is not installed"
  tags=$(lintian --no-cfg "$deb" 2>&1 | grep -E '^[EWIPX]: ' | grep -Ev "$allowed" || true)
  [ -z "$tags" ] || fail "lintian: $tags"
fi
[ $failed -eq 0 ] && echo "packaging: all checks passed"
exit $failed
