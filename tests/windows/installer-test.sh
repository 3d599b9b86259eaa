#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows downloads as make dist-windows makes them (packaging/windows/make-dist), tried
# under wine in a wine prefix of their own, on a private virtual X display:
#   - the installer asks for no elevation and installs per user;
#   - msiexec /i /qn installs the signed installer: both programs, the Start-menu entry
#     "Rechner" with the icon, an entry under Apps with name, version, publisher and icon, and
#     the folder on the user's PATH, where a new console finds rechner-eval by its name;
#   - the Start-menu entry starts the installed window;
#   - the next version's installer replaces the installed one: one product remains, the new;
#   - msiexec /x /qn leaves no file, no Start-menu entry, no product, no uninstall entry and
#     no PATH entry;
#   - README.txt begins with a byte-order mark, and the text files have Windows line ends;
#   - signing: with a throwaway certificate made here, both programs in the zip and the
#     installer carry an Authenticode signature that osslsigncode verifies against it; without
#     a certificate they carry none; a PKCS#12 file signs as well.
# What the installation left is read by installer_probe.exe, through Windows' own interfaces.
#
#   installer-test.sh BUILD_DIR INSTALLER_PROBE.EXE WORK_DIR
set -uo pipefail
build=${1:?usage: installer-test.sh BUILD_DIR INSTALLER_PROBE.EXE WORK_DIR}
probe=${2:?}
work=${3:?}
case $work in /*) ;; *) work=$(pwd)/$work ;; esac
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
wine=${WINE64:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

for tool in wixl msiinfo osslsigncode openssl Xvfb "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps scripts/debian-packages-cross.txt installs it)"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
show() { sed 's/^/  | /' "$@"; }

xvfb_pid='' watchdog_pid=''
prefix=$work/prefix
cleanup() {
  [[ -d "$prefix" ]] && WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
  local pid
  for pid in "$xvfb_pid" "$watchdog_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  done
}
trap cleanup EXIT
(sleep 400 </dev/null >/dev/null 2>&1; echo "FAIL: the test took longer than 400 s"; kill -TERM $$) &
watchdog_pid=$!

rm -rf "$work"
mkdir -p "$work"

# --- The downloads, unsigned and signed -----------------------------------------------------
# shellcheck source=/dev/null
source "$build/packaging/windows/dist.conf" || { echo "FAIL: $build is no configured MinGW build"; exit 1; }
name=rechner-$version-win64
if ! env -u SIGN_PKCS12 -u SIGN_CERT -u SIGN_KEY -u SIGN_PASSWORD_FILE -u SIGN_TIMESTAMP_URL \
       "$source_dir/packaging/windows/make-dist" "$build" "$work/unsigned" >"$work/dist.log" 2>&1; then
  echo "FAIL: make-dist failed:"; show "$work/dist.log"; exit 1
fi
old_msi=$work/unsigned/$name.msi
IFS=. read -r major minor patch <<<"$version"
next_version=$major.$minor.$((patch + 1))
new_msi=$work/rechner-$next_version-win64.msi
if ! "$source_dir/packaging/windows/make-msi" "$work/unsigned/$name" "$next_version" "$manufacturer" "$icon" \
       "$new_msi" >"$work/msi.log" 2>&1; then
  echo "FAIL: make-msi for $next_version failed:"; show "$work/msi.log"; exit 1
fi

verify() {  # FILE CA: osslsigncode's verdict on FILE's signature, its output kept
  osslsigncode verify -CAfile "$2" -in "$1" >"$work/verify.log" 2>&1
}

# A self-signed code-signing certificate, its key protected by a password in a file.
printf 'Wegwerf-Passwort\n' >"$work/password"
if ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=rechner test signer" \
       -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
       -passout "file:$work/password" -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1; then
  echo "FAIL: openssl could not make a certificate:"; show "$work/openssl.log"; exit 1
fi
for file in "$name/rechner.exe" "$name/rechner-eval.exe" "$name.msi"; do
  if verify "$work/unsigned/$file" "$work/cert.pem"; then
    fail "$file is signed although no certificate was given"
  else
    ok "$file unsigned without a certificate"
  fi
done
if ! SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem SIGN_PASSWORD_FILE=$work/password \
       "$source_dir/packaging/windows/make-dist" "$build" "$work/signed" >"$work/dist.log" 2>&1; then
  fail "make-dist with a certificate failed:"; show "$work/dist.log"
elif grep -q Wegwerf "$work/dist.log"; then
  fail "make-dist printed the key's password"
else
  mkdir -p "$work/unzipped"
  (cd "$work/unzipped" && cmake -E tar xf "$work/signed/$name.zip")
  for file in "unzipped/$name/rechner.exe" "unzipped/$name/rechner-eval.exe" "signed/$name.msi"; do
    if verify "$work/$file" "$work/cert.pem" && grep -q "CN=rechner test signer" "$work/verify.log"; then
      ok "$(basename "$file") signed, and the signature verifies"
    else
      fail "$(basename "$file") in the signed download: osslsigncode verify says:"; show "$work/verify.log"
    fi
  done
fi

# The same certificate and key as one PKCS#12 file, as certificate authorities hand them out.
# (openssl reads a second line for -passout when both name one file.)
cp "$work/unsigned/$name/rechner-eval.exe" "$work/p12-signed.exe"
cp "$work/password" "$work/password.p12"
if ! openssl pkcs12 -export -in "$work/cert.pem" -inkey "$work/key.pem" -passin "file:$work/password" \
       -passout "file:$work/password.p12" -out "$work/signer.p12" >"$work/openssl.log" 2>&1; then
  fail "openssl could not make a PKCS#12 file:"; show "$work/openssl.log"
elif ! SIGN_PKCS12=$work/signer.p12 SIGN_PASSWORD_FILE=$work/password.p12 \
         "$source_dir/packaging/windows/sign" "$work/p12-signed.exe" >"$work/sign.log" 2>&1; then
  fail "signing with a PKCS#12 file failed:"; show "$work/sign.log"
elif verify "$work/p12-signed.exe" "$work/cert.pem" && grep -q "CN=rechner test signer" "$work/verify.log"; then
  ok "signed with a PKCS#12 file, and the signature verifies"
else
  fail "signed with a PKCS#12 file: osslsigncode verify says:"; show "$work/verify.log"
fi

# Older Notepad reads UTF-8 without a byte-order mark as the ANSI code page.
for text in README.txt LICENSE.txt; do
  file=$work/unsigned/$name/$text
  if [[ $text == README.txt && "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" != efbbbf ]]; then
    fail "$text does not begin with the UTF-8 byte-order mark"
  elif [[ $(grep -c $'\r$' "$file") -ne $(wc -l <"$file") ]]; then
    fail "$text has lines without Windows line ends"
  else
    ok "$text for Notepad"
  fi
done

# What a maintainer ships is the signed installer: that one is installed first.
[[ -f "$work/signed/$name.msi" ]] && old_msi=$work/signed/$name.msi

# --- The package itself ----------------------------------------------------------------------
property() {  # MSI NAME
  msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'
}
upgrade_code=$(property "$old_msi" UpgradeCode)
old_code=$(property "$old_msi" ProductCode)
new_code=$(property "$new_msi" ProductCode)
[[ -n "$upgrade_code" && "$upgrade_code" == "$(property "$new_msi" UpgradeCode)" ]] \
  || fail "both versions must share one UpgradeCode: \"$upgrade_code\" and \"$(property "$new_msi" UpgradeCode)\""
[[ -n "$old_code" && "$old_code" != "$new_code" ]] || fail "each version needs a product code of its own: $old_code, $new_code"
if [[ -z "$(property "$old_msi" ALLUSERS)" && "$(property "$old_msi" MSIINSTALLPERUSER)" == 1 ]]; then
  ok "per user: no ALLUSERS, MSIINSTALLPERUSER=1"
else
  fail "not per user: ALLUSERS=\"$(property "$old_msi" ALLUSERS)\" MSIINSTALLPERUSER=\"$(property "$old_msi" MSIINSTALLPERUSER)\""
fi
# Word count bit 8 of the summary: elevated privileges are not required.
word_count=$(msiinfo suminfo "$old_msi" 2>/dev/null | sed -n 's/^Source: \([0-9]*\).*/\1/p')
if [[ -n "$word_count" ]] && ((word_count & 8)); then
  ok "needs no elevation (word count $word_count)"
else
  fail "the summary does not say that no elevation is needed (word count \"$word_count\")"
fi

# --- Under wine -----------------------------------------------------------------------------
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Xvfb picks a free display itself and names it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until [[ -s "$work/display" ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start:"; show "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || { echo "FAIL: wineboot failed:"; show "$work/wineboot.log"; exit 1; }

msiexec() {  # WHAT ARGS...: msiexec with a log of its own, shown when it fails
  local what=$1
  shift
  "$wine" msiexec "$@" /qn /l*v "Z:$work/msiexec.log" </dev/null >"$work/msiexec.out" 2>&1
  local status=$?
  if [[ $status -eq 0 ]]; then
    ok "$what"
  else
    fail "$what: msiexec ended with $status; its output and the end of its log:"
    show "$work/msiexec.out"
    tail -n 40 "$work/msiexec.log" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 2>/dev/null | show || true
  fi
  return $status
}

expect_state() {  # WHAT EXPECTED
  "$wine" "$probe" state "$upgrade_code" </dev/null >"$work/state" 2>"$work/state.err"
  if [[ "$(tr -d '\r' <"$work/state")" == "$2" ]]; then
    ok "$1"
  else
    fail "$1: expected (-), found (+):"
    diff <(printf '%s\n' "$2") <(tr -d '\r' <"$work/state"; cat "$work/state.err") | sed -n 's/^</  -/p; s/^>/  +/p'
  fi
}

installed() {  # CODE VERSION
  cat <<END
product $1 $2|rechner|$manufacturer|icon present
uninstall-entry $1 rechner|$2|$manufacturer
start-menu Rechner.lnk -> %LOCALAPPDATA%\\Programs\\rechner\\rechner.exe, icon rechner.ico present
folder %LOCALAPPDATA%\\Programs\\rechner: LICENSE.txt README.txt rechner-eval.exe rechner.exe
user-path %LOCALAPPDATA%\\Programs\\rechner\\
END
}

expect_state "nothing installed at first" ""
msiexec "install $version" /i "Z:$old_msi" \
  && expect_state "$version installed" "$(installed "$old_code" "$version")"

if "$wine" "$probe" start Rechner.lnk </dev/null >"$work/start" 2>&1 \
   && [[ "$(tr -d '\r' <"$work/start")" == 'window Form1 of %LOCALAPPDATA%\Programs\rechner\rechner.exe' ]]; then
  ok "the Start-menu entry starts the installed window"
else
  fail "the Start-menu entry did not start the installed window:"; show "$work/start"
fi

# A console opened after installing finds rechner-eval by its name: a program that wine starts
# takes its environment from the registry, the user's PATH included, as one started by Explorer.
by_name() { "$wine" cmd /c "$1" </dev/null 2>&1 | tr -d '\r'; }
if [[ "$(by_name "rechner-eval --separator , 0,1 + 0,2")" == "0,30" ]]; then
  ok "rechner-eval is found on the PATH"
else
  fail "rechner-eval is not found on the PATH:"; by_name "rechner-eval --separator , 0,1 + 0,2" | show
fi

msiexec "install $next_version over $version" /i "Z:$new_msi" \
  && expect_state "$next_version replaced $version" "$(installed "$new_code" "$next_version")"

msiexec "uninstall $next_version" /x "Z:$new_msi" \
  && expect_state "nothing left after uninstalling" ""
if [[ "$(by_name "rechner-eval --separator , 0,1 + 0,2")" != "0,30" ]]; then
  ok "rechner-eval is no longer found on the PATH"
else
  fail "after uninstalling, the PATH still leads to rechner-eval"
fi
# Nor anything the probe does not look for: the cached icon, the folder, a registry key.
"$wineserver" -w
leftover=$(cd "$prefix/drive_c" && find . -iname '*rechner*' | sort)
[[ -z "$leftover" ]] && ok "no file named rechner left" || fail "left behind: $leftover"
for code in "$old_code" "$new_code"; do
  if grep -qiF "${code//[\{\}]/}" "$prefix/user.reg" "$prefix/system.reg"; then
    fail "the registry still names product $code:"; grep -iF "${code//[\{\}]/}" "$prefix/user.reg" "$prefix/system.reg" | head -n 8 | show
  fi
done

[[ $failures -eq 0 ]] || { echo "$failures check(s) failed"; exit 1; }
