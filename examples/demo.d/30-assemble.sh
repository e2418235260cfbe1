#!/usr/bin/env bash
# The assembler: the blink example (a macro, an include, a structure, data and loops) assembled into
# a KVAX object; then the same source with a deliberate error, which writes no object.
set -euo pipefail
out=${1:?usage: 30-assemble.sh <build dir> <examples dir>}
examples=${2:?usage: 30-assemble.sh <build dir> <examples dir>}
azmo=$(cd "$out" && pwd)/bin/azmo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$examples/blink"
echo "-- azmo -g blink.s43 -o blink.o"
"$azmo" -g blink.s43 -o "$work/blink.o"
echo "status $?, object of $(wc -c < "$work/blink.o") bytes"
echo "-- azmo -DBROKEN blink.s43 -o broken.o (an operand the instruction set does not have)"
status=0
"$azmo" -DBROKEN blink.s43 -o "$work/broken.o" 2>&1 || status=$?
echo "status $status, object written: $([ -e "$work/broken.o" ] && echo yes || echo no)"
