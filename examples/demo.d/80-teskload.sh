#!/usr/bin/env bash
# The command-line road from source to a program running on a target: the example solution built
# with teskbuild, then loaded into the simulator, verified and run with teskload; the loader's probe
# runs the same command line and reads back the total the program left in RAM. The demo ends here,
# so the failing cases come first.
set -euo pipefail
out=$(cd "${1:?usage: 80-teskload.sh <build dir> <examples dir>}" && pwd)
examples=$(cd "${2:?usage: 80-teskload.sh <build dir> <examples dir>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/.config"
teskload="$out/bin/teskload"
cd "$work"
echo "-- teskload -target sim -listtargets"
"$teskload" -target sim -listtargets
cp -r "$examples/solution/." .
echo "-- teskbuild -config Debug counter.kvp"
"$out/bin/teskbuild" -config Debug counter.kvp
project=(-solution counter.kvp -project Counter -config Debug)
program=counter/Debug/Counter.hex
echo "-- teskload -target sim -nodownload $program (a fresh simulator does not hold the program)"
status=0
"$teskload" -target sim -nodownload "$program" 2>&1 || status=$?
echo "status $status"
echo "-- a target name that is not one: teskload -target simulator $program"
status=0
"$teskload" -target simulator "$program" 2>&1 || status=$?
echo "status $status"
echo "-- teskload -verbose -target sim ${project[*]} $program"
echo "   (its messages and the line that ends each progress bar)"
"$teskload" -verbose -target sim "${project[@]}" "$program" | tr '\r' '\n' | { grep -v -e '\[' -e '^ *$' || true; }
echo "-- the same load in the loader library, then the total at 0x0200 (3 * 26 = 0x4e) read back"
"$out/probes/probe_loader" 0200:1 -quiet -target sim "${project[@]}" "$program"
echo "-- the same without a file: the project's own output in that configuration"
"$out/probes/probe_loader" 0200:1 -quiet -target sim "${project[@]}"
