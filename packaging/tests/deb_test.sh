#!/usr/bin/env bash
# The Debian packages, as a shop would install them: packs the build tree
# given (CPack, the same rules as scripts/package), unpacks both packages into
# a temporary root with dpkg-deb -x, checks what each carries, lintian's
# verdict, the desktop entry, the AppStream metadata and the manual pages, and
# runs the unpacked programs: every --version and --help, zeltra-sync signing
# in and downloading from the unpacked zeltra-sandbox with the XDG locations
# of a scratch home (no --profile), then the window starting on that home
# on a virtual display.
#
# usage: deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli man xvfb-run; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
sandbox_pid=
cleanup() {
  if [ -n "$sandbox_pid" ]; then kill "$sandbox_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...: runs the command, its output shown on failure
  local what=$1
  shift
  local out
  if ! out=$("$@" 2>&1); then
    fail "$what"
    printf '%s\n' "$out" >&2
  fi
}

# --- build the packages ------------------------------------------------------
# gzip instead of xz: the packages of a sanitizer build are large, and the
# compression is not what is tested here.
if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" \
     -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
stores_deb=$tmp/out/zeltra-stores_${version}_${arch}.deb
sandbox_deb=$tmp/out/zeltra-sandbox_${version}_${arch}.deb
for deb in "$stores_deb" "$sandbox_deb"; do
  [ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); made: $(ls "$tmp/out")" >&2; exit 1; }
done

# --- control fields --------------------------------------------------------------
for deb in "$stores_deb" "$sandbox_deb"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): version is not $version"
done
depends=$(dpkg-deb -f "$stores_deb" Depends)
# What the library scan finds, and each package it cannot see.
expected=(libqt6quick6 libqt6network6 libsodium23 libsqlite3-0)
while read -r p; do
  case "$p" in '' | '#'*) ;; *) expected+=("$p") ;; esac
done <"$(dirname "$0")/../runtime-depends"
for p in "${expected[@]}"; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "zeltra-stores does not depend on $p: $depends"
done
sandbox_depends=$(dpkg-deb -f "$sandbox_deb" Depends)
for p in libqt6quick6 qml6-module-qtquick fonts-noto-core; do
  ! grep -q "$p" <<<"$sandbox_depends" || fail "zeltra-sandbox depends on $p (it has no window)"
done

# --- what each package carries ---------------------------------------------------
dpkg-deb -c "$stores_deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/stores.list"
dpkg-deb -c "$sandbox_deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/sandbox.list"
app=com.zeltra.Stores
for f in /usr/bin/zeltra-stores /usr/libexec/zeltra/zeltra-stores /usr/bin/zeltra-sync \
         /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/$app.svg \
         /usr/share/icons/hicolor/48x48/apps/$app.png /usr/share/icons/hicolor/256x256/apps/$app.png \
         /usr/share/man/man1/zeltra-stores.1.gz /usr/share/man/man1/zeltra-sync.1.gz \
         /usr/share/doc/zeltra-stores/copyright /usr/share/doc/zeltra-stores/changelog.gz; do
  grep -qx "$f" "$tmp/stores.list" || fail "zeltra-stores lacks $f"
done
for f in /usr/bin/zeltra-sandbox /usr/share/man/man1/zeltra-sandbox.1.gz \
         /usr/share/doc/zeltra-sandbox/copyright /usr/share/doc/zeltra-sandbox/changelog.gz; do
  grep -qx "$f" "$tmp/sandbox.list" || fail "zeltra-sandbox lacks $f"
done
# The demo server and its demo key stay out of a shop's install.
! grep -q sandbox "$tmp/stores.list" || fail "zeltra-stores carries the sandbox: $(grep sandbox "$tmp/stores.list")"
# Every file belongs to root, and nothing is writable by others.
for deb in "$stores_deb" "$sandbox_deb"; do
  bad=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || $1 ~ /^.{8}w/')
  [ -z "$bad" ] || fail "$(basename "$deb"): owner or mode: $bad"
done

# lintian: no error and no warning (the pages, the copyright file, the
# changelog, the modes and owners, the control fields).
if ! lintian --fail-on error,warning --display-level ">=warning" \
     "$stores_deb" "$sandbox_deb" >"$tmp/lintian.log" 2>&1; then
  fail "lintian"
  grep -v "running with root privileges" "$tmp/lintian.log" >&2
fi

# --- unpack --------------------------------------------------------------------
root=$tmp/root
dpkg-deb -x "$stores_deb" "$root"
dpkg-deb -x "$sandbox_deb" "$root"

check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$app.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the metadata's release is not $version"
check "appstreamcli validate-tree (desktop entry, icon and metadata together)" \
  appstreamcli validate-tree --no-net "$root"

# Manual pages: groff says nothing, and each page names every option its
# program's --help names (the pages are written by hand).
manual() { LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$1"; }
for page in zeltra-stores zeltra-sync zeltra-sandbox; do
  file=$root/usr/share/man/man1/$page.1.gz
  if ! manual "$file" >"$tmp/$page.txt" 2>"$tmp/$page.warnings" || [ -s "$tmp/$page.warnings" ]; then
    fail "man -l $page"
    cat "$tmp/$page.warnings" >&2
  fi
  grep -q "Zeltra Stores $version" "$tmp/$page.txt" || fail "$page(1) does not name version $version"
done

# --- the unpacked programs -----------------------------------------------------------
bin=$root/usr/bin
for program in zeltra-stores zeltra-sync zeltra-sandbox; do
  out=$(QT_QPA_PLATFORM=offscreen "$bin/$program" --version 2>&1) || fail "$program --version failed: $out"
  [ "$out" = "$program $version" ] || fail "$program --version says \"$out\", not \"$program $version\""
  help=$(QT_QPA_PLATFORM=offscreen "$bin/$program" --help 2>&1) || fail "$program --help failed: $help"
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [ "$option" = --help-all ] && continue  # Qt's own, listed with Qt's options
    # The pages write the hyphens as \- : rendered, they are plain hyphens again.
    grep -qF -- "$option" "$tmp/$program.txt" || fail "$program(1) does not name $option"
  done
done
for command in server login download upload fetch-updates status logout shift; do
  grep -qE "^ +$command( |$)" "$tmp/zeltra-sync.txt" || fail "zeltra-sync(1) does not describe $command"
done

# A scratch home: the unpacked programs use its XDG locations, no --profile.
home=$tmp/home
mkdir -p "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: the key goes to the key file, never to a keyring of the machine.
unset DBUS_SESSION_BUS_ADDRESS

"$bin/zeltra-sandbox" --port 0 --products 30 >"$tmp/sandbox.out" 2>"$tmp/sandbox.err" &
sandbox_pid=$!
for _ in $(seq 1 300); do
  grep -q '^listening ' "$tmp/sandbox.out" 2>/dev/null && break
  kill -0 "$sandbox_pid" 2>/dev/null || break
  sleep 0.1
done
url=$(sed -n 's/^listening //p' "$tmp/sandbox.out")
if [ -z "$url" ]; then
  cat "$tmp/sandbox.err" >&2
  echo "FAIL: the unpacked zeltra-sandbox did not start" >&2
  exit 1
fi
mkdir -p "$XDG_CONFIG_HOME/zeltra"
printf '[servers]\nerp=%s\nidentity=%s\n[secrets]\nuseKeyring=false\n' "$url" "$url" \
  >"$XDG_CONFIG_HOME/zeltra/zeltra.ini"

sync=$bin/zeltra-sync
check "zeltra-sync login" bash -c "echo owner123 | '$sync' login --email owner@zeltra.test --password-stdin"
check "zeltra-sync download" "$sync" download
status=$("$sync" status --json 2>&1) || fail "zeltra-sync status: $status"
# 3 stores of 30 products; the owner may work in all of them.
grep -q '"Product":90[,}]' <<<"$status" || fail "after the download, not 90 products: $status"
grep -q '"signedIn":true' <<<"$status" || fail "not signed in after login: $status"
[ -f "$XDG_DATA_HOME/zeltra/databases/tolvamir.db" ] || fail "no database in \$XDG_DATA_HOME/zeltra/databases"
[ -f "$XDG_DATA_HOME/zeltra/master.key" ] || fail "no key file in \$XDG_DATA_HOME/zeltra"

# The window starts on the same home, on a virtual X display as a desktop
# would show it, finds the signed-in user's stores and quits at the first
# frame of the store home page.
shot=$tmp/window.png
# (ASAN_OPTIONS: as in tests/scripts/run_test.sh, for a sanitizer build's
# window on X.)
if ! out=$(env -u QT_QPA_PLATFORM ASAN_OPTIONS=detect_leaks=0 timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" \
           "$bin/zeltra-stores" --quit-after-first-frame="$shot" 2>&1); then
  fail "the unpacked zeltra-stores did not come up: $out"
fi
grep -q '^first frame: storeHomePage [0-9]*x[0-9]* on xcb$' <<<"$out" ||
  fail "the unpacked zeltra-stores did not draw the store home page on the X display: $out"
[ -s "$shot" ] || fail "the unpacked zeltra-stores saved no picture of its window: $out"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "packages: $(basename "$stores_deb") $(basename "$sandbox_deb"): every check passed"
