# Shared by ./run and ./test: install what is missing, configure and build.
# Sourced; expects KELVADA_ROOT to be set.

# fonts-ebgaramond and python3-fonttools: the build derives the documents' face from EB Garamond
# (cmake/DocumentFonts.cmake).
KELVADA_PACKAGES="build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev libgl-dev \
libsqlite3-dev libpq-dev libjpeg-dev libhpdf-dev zlib1g-dev fonts-ebgaramond python3-fonttools help2man"

# Read the documents back in the tests with real clients (poppler for the PDF files, LibreOffice
# for the .slk), validate the desktop file and the AppStream metadata of the package, check the
# Debian package with lintian and its programs with hardening-check (devscripts); clang-format
# checks the format of the sources; the window layout test measures captions in DejaVu Sans; lld
# links the test builds. The
# sanitizer build of the tests and the fuzz targets (./fuzz) need clang and its sanitizer and
# libFuzzer runtimes. The database suites run on both engines:
# postgresql gives them initdb and the server for a throwaway cluster of their own.
KELVADA_TEST_PACKAGES="postgresql poppler-utils fonts-dejavu-core libreoffice-calc-nogui python3-jsonschema desktop-file-utils \
appstream lintian devscripts clang-format lld clang libclang-rt-14-dev"
KELVADA_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# kelvada_missing_packages [EXTRA PACKAGES...]
kelvada_missing_packages() {
    local missing=""
    for pkg in $KELVADA_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
    done
    echo "$missing"
}

# kelvada_install_packages [EXTRA PACKAGES...]
kelvada_install_packages() {
    local missing
    missing=$(kelvada_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Kelvada needs these Debian packages:$missing" >&2
        echo "Install them as root (apt-get install$missing) and run this command again." >&2
        exit 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
}

# kelvada_build DIR BUILD_TYPE [CMAKE OPTIONS...]
# A new build folder is made for Ninja, which starts the next step at once where make first walks
# every target's rules; a folder configured before keeps its own generator.
kelvada_build() {
    local build_dir="$KELVADA_ROOT/$1"
    local build_type="$2"
    shift 2
    local generator=()
    [ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S "$KELVADA_ROOT" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" "$@"
    cmake --build "$build_dir" -j"$(nproc)"
}
