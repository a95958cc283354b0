#!/bin/sh
# Starts Kelvada in the user's working directory, preparing it first: the delivered database is
# copied only when the user has none (it holds their projects); the language files and help
# documents come with the program and are refreshed on every start.
#
# Installed as bin/kelvada, it finds the program and its data relative to its own location. ./run
# uses the same preparation with the paths of the source tree (KELVADA_PROGRAM, KELVADA_TEMPLATE_DB,
# KELVADA_DATA_DIR, and KELVADA_SYSTEM_SHEETS for the system sheets the build writes beside the help;
# installed, they are part of the help folder). With --prepare-only it prepares the working
# directory and ends.
set -eu

here=$(dirname "$(readlink -f "$0")")
prefix=$(cd "$here/.." && pwd)
: "${KELVADA_PROGRAM:=$prefix/@KELVADA_INSTALL_LIBEXECDIR@/kelvada/kelvada}"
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
for folder in Languages help; do
    if [ -d "$KELVADA_DATA_DIR/$folder" ]; then
        rm -rf "${workdir:?}/$folder"
        cp -r "$KELVADA_DATA_DIR/$folder" "$workdir/$folder"
    fi
done
if [ -n "${KELVADA_SYSTEM_SHEETS:-}" ] && [ -d "$KELVADA_SYSTEM_SHEETS" ]; then
    mkdir -p "$workdir/help"
    rm -rf "$workdir/help/systems"
    cp -r "$KELVADA_SYSTEM_SHEETS" "$workdir/help/systems"
fi

if [ "${1:-}" = "--prepare-only" ]; then
    exit 0
fi
cd "$workdir"
exec "$KELVADA_PROGRAM" "$@"
