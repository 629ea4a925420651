#!/bin/sh
# One check of the package (see CMakeLists.txt): check_package.sh build|layout|run|lintian|
# desktop|metainfo. The environment names the build's files. Exit 77: the tool the check needs
# is not installed (ctest shows the check as skipped, with the reason on its output).
set -eu
step=$1
deb_dir="$PACKAGE_WORK/deb"
root="$PACKAGE_WORK/root"

skip() {
    echo "SKIPPED: $1 is not installed (scripts/bootstrap installs it)"
    exit 77
}
need() {
    command -v "$1" >/dev/null 2>&1 || skip "$1"
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
the_deb() {
    deb=$(ls "$deb_dir"/glide_"$PROJECT_VERSION"_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "no package in $deb_dir (package_build failed?)"
    echo "$deb"
}

case $step in
build)
    need cpack
    need dpkg-deb
    need dpkg-shlibdeps
    rm -rf "$PACKAGE_WORK"
    mkdir -p "$deb_dir"
    cpack --config "$CPACK_CONFIG" -B "$deb_dir" > "$PACKAGE_WORK/cpack.log" 2>&1 ||
        { cat "$PACKAGE_WORK/cpack.log"; fail "cpack"; }
    deb=$(the_deb)
    echo "built $deb"
    # Dependencies come from dpkg-shlibdeps (the Qt and C++ libraries among them), plus the
    # libraries opened at their first use.
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for lib in libqt6widgets6 libstdc++6 libhidapi-hidraw0 libcurl4 libssl3; do
        echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
    done
    dpkg-deb -e "$deb" "$PACKAGE_WORK/control"
    grep -q "udevadm control --reload-rules" "$PACKAGE_WORK/control/postinst" ||
        fail "postinst does not reload the udev rules"
    ;;
layout)
    need dpkg-deb
    deb=$(the_deb)
    dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$PACKAGE_WORK/contents"
    id=$GLIDE_APP_ID
    for path in /usr/bin/glide /usr/bin/glidectl /usr/bin/glide-vmouse \
        /usr/share/glide/res/Language/lan_en.ini /usr/share/glide/res_black/ \
        /usr/share/glide/res/Home/Icons/Ndevice.zip \
        "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
        "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
        "/usr/share/icons/hicolor/16x16/apps/$id.png" "/usr/share/icons/hicolor/512x512/apps/$id.png" \
        /usr/share/man/man1/glide.1.gz /usr/share/man/man1/glidectl.1.gz \
        /usr/share/bash-completion/completions/glidectl /usr/share/zsh/vendor-completions/_glidectl \
        /usr/share/fish/vendor_completions.d/glidectl.fish /usr/lib/udev/rules.d/70-glide.rules \
        /usr/share/doc/glide/copyright /usr/share/doc/glide/changelog.gz; do
        grep -qxF "$path" "$PACKAGE_WORK/contents" || fail "the package lacks $path"
    done
    # Nothing of the build tree travels: no tests, no benchmarks, no build paths.
    if grep -E '_test$|/bench|CMakeCache' "$PACKAGE_WORK/contents"; then
        fail "the package holds build files"
    fi
    echo "layout ok: $(wc -l < "$PACKAGE_WORK/contents") entries"
    ;;
run)
    need dpkg
    deb=$(the_deb)
    rm -rf "$root"
    mkdir -p "$root"
    dpkg -x "$deb" "$root"
    # The rule shipped is the one made from the catalogue.
    cmp "$root/usr/lib/udev/rules.d/70-glide.rules" "$GLIDE_PACKAGING_DIR/70-glide.rules" ||
        fail "the shipped udev rule differs from the catalogue's"
    "$root/usr/bin/glidectl" --help > "$PACKAGE_WORK/help.txt" || fail "glidectl --help"
    grep -q "exit codes" "$PACKAGE_WORK/help.txt" || fail "glidectl --help lacks the exit codes"
    # glide answers --help and --version without a display, and its manual page is that help.
    nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
    $nodisplay "$root/usr/bin/glide" --help > "$PACKAGE_WORK/glide-help.txt" ||
        fail "glide --help"
    grep -q "^  --version" "$PACKAGE_WORK/glide-help.txt" || fail "glide --help lacks --version"
    [ "$($nodisplay "$root/usr/bin/glide" --version)" = "glide $PROJECT_VERSION" ] ||
        fail "glide --version does not print glide $PROJECT_VERSION"
    gzip -dc "$root/usr/share/man/man1/glide.1.gz" | grep -qF '\-\-version' ||
        fail "the manual page of glide lacks --version"
    # The window from the extracted tree: it finds its shipped data beside itself (the
    # package's share/glide), seeds a fresh data folder and saves a screenshot.
    home="$PACKAGE_WORK/home"
    rm -rf "$home"
    mkdir -p "$home"
    shot="$PACKAGE_WORK/demo.png"
    rm -f "$shot"
    env -u GLIDE_SHIPPED HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
        "$root/usr/bin/glide" --demo --screenshot "$shot" --screenshot-delay 500 ||
        fail "glide --demo --screenshot from the package"
    [ -s "$shot" ] || fail "no screenshot"
    [ -f "$home/data/glide/res/Language/lan_en.ini" ] ||
        fail "the data folder was not seeded from the package's share/glide"
    echo "run ok: glidectl --help, glide --help and --version, glide --demo --screenshot ($(wc -c < "$shot") bytes)"
    ;;
lintian)
    need lintian
    deb=$(the_deb)
    # Errors fail the check; warnings are printed.
    lintian --fail-on error "$deb"
    ;;
desktop)
    need desktop-file-validate
    entry="$GLIDE_PACKAGING_DIR/$GLIDE_APP_ID.desktop"
    desktop-file-validate "$entry"
    # A translated name for every language file but English, the entry's own text.
    files=$(find "$LANGUAGE_DIR" -name 'lan_*.ini' ! -name lan_en.ini | wc -l)
    names=$(grep -c '^Name\[' "$entry")
    [ "$names" -eq "$files" ] || fail "$names translated names for $files language files"
    echo "desktop entry ok: $names translations"
    ;;
metainfo)
    file="$GLIDE_PACKAGING_DIR/$GLIDE_APP_ID.metainfo.xml"
    if command -v appstreamcli >/dev/null 2>&1; then
        appstreamcli validate --no-net --explain "$file"
    elif command -v appstream-util >/dev/null 2>&1; then
        appstream-util validate-relax --nonet "$file"
    else
        skip "appstreamcli (or appstream-util)"
    fi
    grep -q "<modalias>usb:v" "$file" || fail "the metainfo names no USB ids"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
