#!/usr/bin/env bash
# The command-line builder: the example solution (a program of two sources and an include, using a
# library project; Debug and Release place and optimise differently) built with teskbuild to Intel
# hex and run in mspdebug's simulator; built again (nothing to do), after a touched source, with
# -show and -clean, and with an error in a source.
set -euo pipefail
out=$(cd "${1:?usage: 60-teskbuild.sh <build dir> <examples dir>}" && pwd)
examples=${2:?usage: 60-teskbuild.sh <build dir> <examples dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples/solution/." "$work/"
export XDG_CONFIG_HOME="$work/.config"
teskbuild="$out/bin/teskbuild"
cd "$work"
echo "-- teskbuild -config Debug -echo counter.kvp"
"$teskbuild" -config Debug -echo counter.kvp
if command -v mspdebug >/dev/null 2>&1; then
    echo "-- counter/Debug/Counter.hex run in mspdebug's simulator up to done: the total at 0x0200 is 3 * 26 = 0x4e"
    done=$(awk '$3 == "done" { print $1; exit }' counter/Debug/Counter.map)
    mspdebug -n -q sim "prog counter/Debug/Counter.hex" "setbreak 0x$done" "run" "md 0x0200 2" 2>&1 | grep "00200:"
fi
echo "-- teskbuild -config Debug -verbose counter.kvp (again: every output is up to date)"
"$teskbuild" -config Debug -verbose counter.kvp
sleep 1
touch counter/values.s43
echo "-- touch counter/values.s43; teskbuild -config Debug counter.kvp (one object and the link)"
"$teskbuild" -config Debug counter.kvp
echo "-- teskbuild -config Release -show counter.kvp (other placement and optimisation; nothing run)"
"$teskbuild" -config Release -show counter.kvp
echo "-- teskbuild -config Debug -clean -verbose counter.kvp"
"$teskbuild" -config Debug -clean -verbose counter.kvp
echo "-- a source with an error: teskbuild -config Debug counter.kvp"
sed -i 's/^        CLR     &TOTAL$/        CLR     \&TOTAL, R4/' counter/main.s43
status=0
"$teskbuild" -config Debug counter.kvp 2>&1 || status=$?
echo "status $status"
