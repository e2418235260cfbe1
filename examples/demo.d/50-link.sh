#!/usr/bin/env bash
# The linker: the counter example (two modules) assembled and linked into a KVAX executable, an
# Intel hex file and a map; then a link that names a missing entry symbol and fails.
set -euo pipefail
out=${1:?usage: 50-link.sh <build dir> <examples dir>}
examples=${2:?usage: 50-link.sh <build dir> <examples dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$examples/lenko"
"$out/bin/azmo" counter.s43 -o "$work/counter.kvo"
"$out/bin/azmo" triple.s43 -o "$work/triple.kvo"
cd "$work"
place="-TCODE,CONST=4000-FFDF -TIDATA0,UDATA0=0200 -TINTVEC=FFE0"
echo "-- lenko $place counter.kvo triple.kvo -o counter.kvx -Mcounter.map"
"$out/bin/lenko" $place counter.kvo triple.kvo -o counter.kvx -Mcounter.map
echo "-- lenko $place -Fhex counter.kvo triple.kvo -o counter.hex"
"$out/bin/lenko" $place -Fhex counter.kvo triple.kvo -o counter.hex
echo "-- the map (counter.map)"
cat counter.map
echo "-- the files"
for f in counter.kvx counter.hex counter.map; do
    echo "$work/$f: $(wc -c < "$f") bytes"
done
echo "-- counter.hex"
cat counter.hex
if command -v mspdebug >/dev/null 2>&1; then
    echo "-- counter.hex run in mspdebug's simulator up to done: the total at 0x0200 is 3 * 26 = 0x4e"
    done=$(awk '$3 == "done" { print $1; exit }' counter.map)
    mspdebug -n -q sim "prog counter.hex" "setbreak 0x$done" "run" "md 0x0200 2" 2>&1 | grep "00200:"
fi
echo "-- lenko -enowhere ... (no such entry symbol)"
status=0
"$out/bin/lenko" $place -enowhere counter.kvo triple.kvo -o bad.kvx 2>&1 || status=$?
echo "status $status, output written: $([ -e bad.kvx ] && echo yes || echo no)"
