#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks of the Debian packages that `cpack -G DEB` made in a build tree, one per call:
#
#   check-packages.sh CHECK BUILD-DIR SOURCE-DIR
#
# CHECK is one of
#   lintian    every package passes lintian with no error and no warning
#   contents   each package holds the files of the table below, only rechner needs Qt, and it
#              recommends rechner-eval and Qt's Wayland platform
#   desktop    the desktop entry is valid and names a program and an icon of its package, and
#              the window class of that program
#   metainfo   the AppStream metainfo is valid and lists the releases of CHANGELOG.md
#   manuals    every manual page renders with no warning
#   hardening  every program is PIE, with full RELRO, immediate binding, stack protector
#   installable  apt would install both packages on Debian 12 of their architecture: every
#              dependency resolves (for arm64 with the sysroot's own apt, see below)
#   start      each program of the packages starts with the libraries it depends on:
#              rechner-eval computes, rechner without a display ends with its one-line message
# and, without the packages:
#   icons      frontends/icons is what packaging/make-icon.py draws
#   help       every option and operation of `rechner-eval --help` is in its manual
#
# The packages are those of the build machine's architecture, or of RECHNER_PACKAGE_ARCH with
# RECHNER_SYSROOT the folder that scripts/arm64-sysroot made (DIR, holding DIR/root): their
# programs then run under qemu-user with that root.
set -uo pipefail

check=${1:?usage: check-packages.sh CHECK BUILD-DIR SOURCE-DIR}
build=${2:?usage: check-packages.sh CHECK BUILD-DIR SOURCE-DIR}
source=${3:?usage: check-packages.sh CHECK BUILD-DIR SOURCE-DIR}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/install-deps scripts/debian-packages-package.txt installs it)"; exit 1; }; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^set(RECHNER_APP_ID \(.*\))$/\1/p' "$source/CMakeLists.txt")
arch=${RECHNER_PACKAGE_ARCH:-$(dpkg --print-architecture)}
sysroot=${RECHNER_SYSROOT:-}
run=()
[[ -n "$sysroot" ]] && run=(qemu-aarch64 -L "$sysroot/root")
packages=(rechner rechner-eval)

deb() { echo "$build/${1}_${version}_${arch}.deb"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rechner-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Unpacks each package into $work/<package>.
unpack() {
  local package
  for package in "${packages[@]}"; do
    [[ -f "$(deb "$package")" ]] || { echo "FAIL: no package $(deb "$package") (cpack -G DEB makes it)"; exit 1; }
    dpkg-deb -x "$(deb "$package")" "$work/$package"
  done
}

case "$check" in
lintian)
  need lintian
  for package in "${packages[@]}"; do
    [[ -f "$(deb "$package")" ]] || { fail "no package $(deb "$package")"; continue; }
    # Every tag of severity warning or error fails; info tags are shown but pass.
    lintian --fail-on error,warning --display-info --tag-display-limit 0 "$(deb "$package")" \
      || fail "lintian on $package"
  done
  ;;

contents)
  unpack
  doc=usr/share/doc man=usr/share/man/man1 icons=usr/share/icons/hicolor
  while read -r package path; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    [[ -e "$work/$package/$path" ]] || fail "$package lacks /$path"
  done <<TABLE
rechner-eval  usr/bin/rechner-eval
rechner-eval  $man/rechner-eval.1.gz
rechner-eval  $doc/rechner-eval/copyright
rechner-eval  $doc/rechner-eval/changelog.gz
rechner       usr/bin/rechner
rechner       $man/rechner.1.gz
rechner       $doc/rechner/copyright
rechner       $doc/rechner/changelog.gz
rechner       usr/share/applications/$app_id.desktop
rechner       usr/share/metainfo/$app_id.metainfo.xml
rechner       $icons/16x16/apps/rechner.png
rechner       $icons/24x24/apps/rechner.png
rechner       $icons/32x32/apps/rechner.png
rechner       $icons/48x48/apps/rechner.png
rechner       $icons/64x64/apps/rechner.png
rechner       $icons/128x128/apps/rechner.png
rechner       $icons/256x256/apps/rechner.png
rechner       $icons/scalable/apps/rechner.svg
TABLE
  # The packages do not overlap, so both install side by side.
  while read -r both; do
    fail "both packages hold $both"
  done < <(comm -12 <(cd "$work/rechner" && find . -type f | sort) <(cd "$work/rechner-eval" && find . -type f | sort))
  for package in "${packages[@]}"; do
    [[ "$(dpkg-deb -f "$(deb "$package")" Section)" == math ]] || fail "$package is not in section math"
    [[ "$(dpkg-deb -f "$(deb "$package")" Architecture)" == "$arch" ]] \
      || fail "$package is for $(dpkg-deb -f "$(deb "$package")" Architecture), not $arch"
    machine=$(readelf -h "$work/$package/usr/bin/$package" | sed -n 's/^ *Machine: *//p')
    echo "$package: Architecture $arch, program for $machine"
    case "$arch" in
      amd64) [[ "$machine" == *X86-64* ]] ;;
      arm64) [[ "$machine" == *AArch64* ]] ;;
    esac || fail "/usr/bin/$package of the $arch package is a program for $machine"
    cmp -s "$work/$package/usr/share/doc/$package/copyright" "$source/packaging/copyright" \
      || fail "$package carries another copyright file than packaging/copyright"
    newest=$(zcat "$work/$package/usr/share/doc/$package/changelog.gz" | sed -n 1p)
    [[ "$newest" == "rechner ($version) "* ]] || fail "the changelog of $package does not begin with $version"
  done
  # rechner-eval: the C and C++ runtime only, so that installing it pulls no Qt.
  eval_depends=$(dpkg-deb -f "$(deb rechner-eval)" Depends)
  echo "rechner-eval depends on: $eval_depends"
  while read -r dependency; do
    [[ "$dependency" =~ ^(libc6|libgcc-s1|libstdc\+\+6)$ ]] || fail "rechner-eval depends on $dependency"
  done < <(tr ',' '\n' <<<"$eval_depends" | sed 's/^ *//; s/ .*//')
  rechner_depends=$(dpkg-deb -f "$(deb rechner)" Depends)
  echo "rechner depends on: $rechner_depends"
  for dependency in libqt6widgets6 qt6-translations-l10n fonts-dejavu-core; do
    grep -q "\b$dependency\b" <<<"$rechner_depends" || fail "rechner does not depend on $dependency"
  done
  rechner_recommends=$(dpkg-deb -f "$(deb rechner)" Recommends)
  echo "rechner recommends: $rechner_recommends"
  for recommendation in rechner-eval qt6-wayland; do
    grep -q "\b$recommendation\b" <<<"$rechner_recommends" || fail "rechner does not recommend $recommendation"
  done
  ;;

desktop)
  need desktop-file-validate
  unpack
  entry="$work/rechner/usr/share/applications/$app_id.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate $app_id.desktop"
  key() { sed -n "s/^$1=//p" "$entry"; }
  [[ -x "$work/rechner/usr/bin/$(key Exec)" ]] || fail "Exec=$(key Exec) is no program of the package"
  [[ -f "$work/rechner/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg" ]] || fail "Icon=$(key Icon) is no icon of the package"
  [[ "$(key StartupNotify)" == true ]] || fail "StartupNotify is not true"
  # Docks match a window to its entry by the class of WM_CLASS, which Qt takes from the program's
  # name: "rechner" for /usr/bin/rechner (checked on the window by the e2e test "sum").
  [[ "$(key StartupWMClass)" == "$(key Exec)" ]] || fail "StartupWMClass=$(key StartupWMClass) is not the program's name $(key Exec)"
  for field in Name GenericName Comment Keywords; do
    [[ -n "$(key "$field")" ]] || fail "no English $field"
    [[ -n "$(key "$field\\[de\\]")" || "$field" == Name ]] || fail "no German $field"
  done
  ;;

metainfo)
  need appstreamcli
  unpack
  metainfo="$work/rechner/usr/share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $app_id.metainfo.xml"
  grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $app_id.desktop"
  # Software centres show the releases: the same versions and dates as CHANGELOG.md.
  releases=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
  changelog=$(sed -n 's/^## \([^ ]*\) (\([0-9-]*\) .*/\1 \2/p' "$source/CHANGELOG.md")
  [[ "$releases" == "$changelog" ]] || fail "metainfo releases differ from CHANGELOG.md:"$'\n'"$releases"$'\n'"--"$'\n'"$changelog"
  ;;

manuals)
  need man
  unpack
  for page in "$work"/*/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "$(basename "$page") renders with warnings:"$'\n'"$warnings"
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    [[ "$rendered" == *"rechner $version"* ]] || fail "$(basename "$page") does not name version $version"
  done
  ;;

hardening)
  unpack
  for program in "$work"/rechner/usr/bin/rechner "$work"/rechner-eval/usr/bin/rechner-eval; do
    name=$(basename "$program")
    headers=$(readelf -W --file-header --program-headers --dynamic "$program")
    symbols=$(readelf -W --dyn-syms "$program")
    grep -q 'Type: *DYN' <<<"$headers" && grep -q 'FLAGS_1.*PIE' <<<"$headers" || fail "$name is not PIE"
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$name has no RELRO"
    grep -q 'BIND_NOW\|FLAGS_1.*NOW' <<<"$headers" || fail "$name does not bind immediately"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
  done
  # Fortify leaves a mark in a program only where it could not prove a call safe at compile
  # time, which the window's code never needs; so it is checked where it is set, for every
  # object of the build.
  while read -r flags; do
    compile=$(grep '^CXX_FLAGS' "$flags")
    [[ "$compile" == *-D_FORTIFY_SOURCE=2* ]] || fail "${flags#"$build"/} compiles without fortify"
  done < <(find "$build" -path '*/CMakeFiles/*' -name flags.make -not -path '*_autogen*')
  ;;

installable)
  for package in "${packages[@]}"; do
    [[ -f "$(deb "$package")" ]] || { echo "FAIL: no package $(deb "$package")"; exit 1; }
  done
  # What apt would do on a system of the packages' architecture that has none of their
  # dependencies yet (arm64: the sysroot's own apt state, whose dpkg status is empty; here: the
  # machine's, which has most of them): every dependency must be there to install.
  apt=(apt-get)
  [[ -n "$sysroot" ]] && apt=("$source/scripts/arm64-sysroot" "$sysroot" --apt-get)
  plan=$("${apt[@]}" --simulate --no-install-recommends install "$(deb rechner-eval)" "$(deb rechner)" 2>&1) \
    || fail "apt cannot install the packages:"$'\n'"$plan"
  for package in "${packages[@]}"; do
    grep -q "^Inst $package " <<<"$plan" || fail "apt would not install $package:"$'\n'"$plan"
  done
  grep '^Inst' <<<"$plan" | wc -l | sed 's/^/packages apt would install: /'
  ;;

start)
  unpack
  [[ ${#run[@]} -eq 0 ]] || need "${run[0]}"
  answer=$(LC_ALL=C.UTF-8 timeout 60 "${run[@]}" "$work/rechner-eval/usr/bin/rechner-eval" --separator , 1,5 + 2 2>&1)
  [[ "$answer" == "3,50" ]] || fail "rechner-eval 1,5 + 2 answered \"$answer\", expected 3,50"
  # Qt and its platform plugins load before the window finds no display to open on.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=de_DE.UTF-8 \
        timeout 60 "${run[@]}" "$work/rechner/usr/bin/rechner" 2>&1 >/dev/null)
  status=$?
  [[ $status -eq 1 && "$out" == "rechner: Das Fenster kann nicht geöffnet werden: "* ]] \
    || fail "rechner without a display: status $status, expected 1 with its message; it wrote: $out"
  echo "rechner-eval 1,5 + 2: $answer; rechner without a display: $out"
  ;;

icons)
  need python3
  python3 "$source/packaging/make-icon.py" "$work/hicolor" || fail "make-icon.py"
  diff -r "$work/hicolor" "$source/frontends/icons/hicolor" \
    || fail "frontends/icons/hicolor is not what packaging/make-icon.py draws: run packaging/make-icon.py frontends/icons/hicolor"
  ;;

help)
  evaluator=$build/cli/rechner-eval
  manual=$build/packaging/man/rechner-eval.1
  help=$("$evaluator" --help) || fail "rechner-eval --help failed"
  # Options: the lines of the help that begin with "-", and the items under OPTIONS.
  help_options=$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//; s/  .*//; s/ [A-Z]+\b//g' \
                   | tr ',' '\n' | sed 's/^ *//; s/=.*//' | sort -u)
  manual_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$manual" | sed -n '/^\.TP/{n;p}' \
                     | sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.B[RI]? //; s/"//g' \
                     | tr ' ,' '\n\n' | grep -E '^--?[a-z]*' | sed 's/=.*//' | sort -u)
  [[ -n "$help_options" ]] || fail "found no options in --help"
  missing=$(comm -23 <(echo "$help_options") <(echo "$manual_options"))
  [[ -z "$missing" ]] || fail "options in --help that the manual does not describe:"$'\n'"$missing"
  # Operations: every word of the help that the evaluator takes as an operation is an item
  # under OPERATIONS, and each item there is in the help and works.
  operations=$(sed -n '/^\.SH OPERATIONS/,/^\.SH /p' "$manual" | sed -n '/^\.TP/{n;p}' \
                 | sed -E 's/\\-/-/g; s/^\.B //')
  [[ $(wc -l <<<"$operations") -eq 6 ]] || fail "the manual lists $(wc -l <<<"$operations") operations, not 6"
  while read -r word; do
    if "$evaluator" -- 7 "$word" 2 >/dev/null 2>&1 && ! grep -qxF -- "$word" <<<"$operations"; then
      fail "the manual does not describe the operation $word of --help"
    fi
  done < <(tr -s ' \n' '\n\n' <<<"$help" | sort -u)
  while read -r operation; do
    grep -qF -- " $operation " <<<" $(tr '\n' ' ' <<<"$help") " || fail "--help does not mention the operation $operation"
    "$evaluator" -- 7 "$operation" 2 >/dev/null || fail "rechner-eval does not take the operation $operation"
  done <<<"$operations"
  ;;

*)
  echo "unknown check $check" >&2
  exit 2
  ;;
esac

if [[ $failures -gt 0 ]]; then
  echo "$check: $failures failure(s)"
  exit 1
fi
echo "$check: passed"
