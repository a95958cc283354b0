#!/bin/sh
# Starts Kelvada in the user's working directory, preparing it first: the delivered database is
# copied only when the user has none (it holds their projects), and never over the user's; the
# program is told where the delivered database is (KELVADA_DELIVERED_DB) and offers to update the
# user's catalogue from it when it is a newer edition; the language files and help
# documents come with the program and are refreshed on every start: each delivered file replaces its
# namesake, while files the user added (a translation made from english.lng) stay.
#
# Installed as bin/kelvada, it finds the program and its data relative to its own location. ./run
# uses the same preparation with the paths of the source tree (KELVADA_PROGRAM, KELVADA_TEMPLATE_DB,
# KELVADA_DATA_DIR, and KELVADA_SYSTEM_SHEETS for the system sheets the build writes beside the help;
# installed, they are part of the help folder). With --prepare-only it prepares the working
# directory and ends; --help and --version go to the program before anything is prepared.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(cd "$here/.." && pwd)
: "${KELVADA_PROGRAM:=$prefix/@KELVADA_INSTALL_LIBEXECDIR@/kelvada/kelvada}"
# Questions the program answers itself; they touch no working directory.
for argument in "$@"; do
    case "$argument" in
        --help | -h | --version) exec "$KELVADA_PROGRAM" "$argument" ;;
    esac
done
: "${KELVADA_DATA_DIR:=$prefix/@KELVADA_INSTALL_DATADIR@/kelvada}"
: "${KELVADA_TEMPLATE_DB:=$KELVADA_DATA_DIR/pelkom.sdb}"
workdir=${KELVADA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kelvada}

mkdir -p "$workdir"
if [ ! -f "$workdir/pelkom.sdb" ]; then
    # Copied under a temporary name and renamed, so an interrupted copy never looks like a database.
    cp "$KELVADA_TEMPLATE_DB" "$workdir/pelkom.sdb.part"
    mv "$workdir/pelkom.sdb.part" "$workdir/pelkom.sdb"
    echo "Delivered database copied to $workdir/pelkom.sdb"
fi
# Copies every file below the delivered folder $1 over its namesake below $2. Each file is copied
# under a temporary name and renamed, so an interrupted copy leaves the old file whole. Other files
# below $2 are left alone.
refresh_delivered() {
    (cd "$1" && find . -type f) | while IFS= read -r file; do
        target="$2/${file#./}"
        mkdir -p "$(dirname "$target")"
        if [ -L "$target" ]; then
            # A link in the place of a delivered file: the name belongs to the program.
            rm -f "$target"
        elif [ -d "$target" ]; then
            # A folder of the user's in its place is not the program's to remove.
            echo "Kept the folder $target in the place of a delivered file" >&2
            continue
        fi
        cp "$1/$file" "$target.part"
        mv -f "$target.part" "$target"
    done
}

for folder in Languages help; do
    if [ -d "$KELVADA_DATA_DIR/$folder" ]; then
        refresh_delivered "$KELVADA_DATA_DIR/$folder" "$workdir/$folder"
    fi
done
if [ -n "${KELVADA_SYSTEM_SHEETS:-}" ] && [ -d "$KELVADA_SYSTEM_SHEETS" ]; then
    refresh_delivered "$KELVADA_SYSTEM_SHEETS" "$workdir/help/systems"
fi

if [ "${1:-}" = "--prepare-only" ]; then
    exit 0
fi
cd "$workdir"
KELVADA_DELIVERED_DB=${KELVADA_DELIVERED_DB:-$KELVADA_TEMPLATE_DB}
export KELVADA_DELIVERED_DB
exec "$KELVADA_PROGRAM" "$@"
