#!/usr/bin/env bash
# The command-line road from source to a program running on a target: the example solution built
# with teskbuild, then loaded into the simulator, verified and run with teskload; the loader's probe
# runs the same command line and reads back the total the program left in RAM. Without bundo and hex
# the library's source is built into the program; without teskbuild the counter example is
# assembled and linked to Intel hex with azmo and lenko instead.
set -euo pipefail
out=$(cd "${1:?usage: 70-teskload.sh <build dir> <examples dir>}" && pwd)
examples=$(cd "${2:?usage: 70-teskload.sh <build dir> <examples dir>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/.config"
teskload="$out/bin/teskload"
cd "$work"
echo "-- teskload -target sim -listtargets"
"$teskload" -target sim -listtargets
if [ -x "$out/bin/teskbuild" ] && [ -f "$examples/solution/counter.kvp" ]; then
    cp -r "$examples/solution/." .
    if [ ! -x "$out/bin/bundo" ] || [ ! -x "$out/bin/hex" ]; then
        echo "-- bundo and hex are not built yet: the library's source goes into the program, lenko writes the hex"
        perl -0pi -e 's/ project_dependencies="MathLib"//; s/<project Name="MathLib">.*?<\/project>\s*//s;
            s/linker_output_format="hex"/linker_output_format="None" linker_additional_options="-Fhex" build_output_file_name="\$(OutDir)\/\$(ProjectName).hex"/;
            s/(<file Name="values.s43" file_name="values.s43"\/>)/$1\n      <file Name="triple.s43" file_name="..\/mathlib\/triple.s43"\/>/' \
            counter.kvp
    fi
    echo "-- teskbuild -config Debug counter.kvp"
    "$out/bin/teskbuild" -config Debug counter.kvp
    project=(-solution counter.kvp -project Counter -config Debug)
    program=counter/Debug/Counter.hex
    load=(-target sim "${project[@]}" "$program")
else
    echo "-- teskbuild is not built yet: the counter example assembled and linked to counter.hex by hand"
    "$out/bin/azmo" "$examples/lenko/counter.s43" -o counter.kvo
    "$out/bin/azmo" "$examples/lenko/triple.s43" -o triple.kvo
    "$out/bin/lenko" -TCODE,CONST=4000-FFDF -TIDATA0,UDATA0=0200 -TINTVEC=FFE0 -Fhex counter.kvo triple.kvo \
        -o counter.hex
    load=(-target sim counter.hex)
    program=counter.hex
fi
echo "-- teskload -verbose ${load[*]}"
echo "   (its messages and the line that ends each progress bar)"
"$teskload" -verbose "${load[@]}" | tr '\r' '\n' | { grep -v -e '\[' -e '^ *$' || true; }
echo "-- the same load in the loader library, then the total at 0x0200 (3 * 26 = 0x4e) read back"
"$out/bin/probe_loader" 0200:1 -quiet "${load[@]}"
if [ -n "${project+set}" ]; then
    echo "-- the same without a file: the project's own output in that configuration"
    "$out/bin/probe_loader" 0200:1 -quiet -target sim "${project[@]}"
fi
echo "-- teskload -target sim -nodownload $program (a fresh simulator does not hold the program)"
status=0
"$teskload" -target sim -nodownload "$program" 2>&1 || status=$?
echo "status $status"
echo "-- a target name that is not one: teskload -target simulator $program"
status=0
"$teskload" -target simulator "$program" 2>&1 || status=$?
echo "status $status"
