#!/usr/bin/env bash
# Hostile inputs and outputs: a device as the source, the source as the output (of the assembler,
# and of the driver, also through a link), a source that doubles its own macro argument, an object
# cut short; for teskbuild an output named as a source or as the solution, a link that fails after a
# good one, a memory map it cannot read, and solutions that import each other without end; for
# teskload a reset script that never ends, one that fills an array without end, one that sets the
# peripheral file, and a peripheral file that is a device, a FIFO or a script that never ends. Each
# is one message and a failure status, and no file is written or damaged.
set -uo pipefail
out=${1:?usage: 60-hostile.sh <build dir> <examples dir>}
examples=${2:?usage: 60-hostile.sh <build dir> <examples dir>}
azmo=$(cd "$out" && pwd)/bin/azmo
lenko=$(cd "$out" && pwd)/bin/lenko
teskbuild=$(cd "$out" && pwd)/bin/teskbuild
driva=$(cd "$out" && pwd)/bin/driva
teskload=$(cd "$out" && pwd)/bin/teskload
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$examples/lenko/counter.s43" "$examples/lenko/triple.s43" .
show() { # what, command...
    echo "-- $1"
    shift
    "$@" 2>&1 | sed "s#$work/##g"
    echo "status ${PIPESTATUS[0]}"
}
show "azmo -o z.o /dev/zero" "$azmo" -o z.o /dev/zero
show "azmo counter.s43 -o counter.s43" "$azmo" counter.s43 -o counter.s43
cmp -s counter.s43 "$examples/lenko/counter.s43" && echo "counter.s43 unchanged"
ln -s counter.s43 link.s43
show "driva -s- counter.s43 triple.s43 -o counter.s43" "$driva" -s- counter.s43 triple.s43 -o counter.s43
show "driva -s- -Fhex counter.s43 triple.s43 -o link.s43 (a link to the source)" \
    "$driva" -s- -Fhex counter.s43 triple.s43 -o link.s43
cmp -s counter.s43 "$examples/lenko/counter.s43" && [ -L link.s43 ] && echo "counter.s43 unchanged"
printf 'm .MACRO x\n m x##x\n .ENDM\n m ab\n' > double.s43
show "azmo double.s43 -o double.o (a macro that calls itself with its argument doubled)" "$azmo" double.s43 -o double.o
"$azmo" counter.s43 -o counter.kvo && "$azmo" triple.s43 -o triple.kvo
head -c -173 counter.kvo > cut.kvo   # cut where its code section begins
show "lenko ... cut.kvo triple.kvo -o cut.hex (the object cut short)" \
    "$lenko" -TCODE,CONST=4000-FFDF -TIDATA0,UDATA0=0200 -TINTVEC=FFE0 -Fhex cut.kvo triple.kvo -o cut.hex
echo "files written: $(ls z.o double.o cut.hex 2>/dev/null | wc -l)"

# teskbuild on a copy of the example solution, with Counter's Debug settings changed as each case says.
cp -r "$examples/solution" sol
export XDG_CONFIG_HOME="$work/.config"
cp sol/counter.kvp counter.kvp.orig
debug() { # Counter's Debug configuration: attributes
    sed "s#<project Name=\"Counter\">#&<configuration Name=\"Debug\" $1/>#" counter.kvp.orig > sol/counter.kvp
}
debug 'build_output_file_name="main.s43"'
show "teskbuild with Counter's executable named main.s43 (its own source)" "$teskbuild" -config Debug sol/counter.kvp
cmp -s sol/counter/main.s43 "$examples/solution/counter/main.s43" && echo "main.s43 unchanged"
debug 'build_output_file_name="../counter.kvp"'
show "teskbuild -clean with Counter's executable named the solution" "$teskbuild" -config Debug -clean sol/counter.kvp
grep -q 'Name="Counter"' sol/counter.kvp && echo "counter.kvp unchanged"
cp counter.kvp.orig sol/counter.kvp
"$teskbuild" -config Debug sol/counter.kvp > /dev/null
debug 'linker_additional_files="missing.kvo"'
show "teskbuild after a good build, with a link that fails" "$teskbuild" -config Debug sol/counter.kvp
echo "left of the link: $(ls sol/counter/Debug/Counter.* 2>/dev/null | wc -l) files"
mkdir -p maps.xml
debug "linker_memory_map_file=\"$work/maps.xml\""
show "teskbuild with a directory as the memory map" "$teskbuild" -config Debug sol/counter.kvp
for i in 0 1 2 3 4 5 6 7 8; do
    {
        echo '<!DOCTYPE Kelvane_Project_File>'
        echo "<solution Name=\"S$i\" version=\"1\">"
        [ "$i" -lt 8 ] && for k in 0 1 2 3 4 5 6 7 8 9; do echo "  <import file_name=\"s$((i + 1)).kvp\"/>"; done
        echo '</solution>'
    } > "s$i.kvp"
done
show "teskbuild on nine solutions, each importing the next ten times" "$teskbuild" -config Debug s0.kvp

# teskload on the example solution's build: the solution and what was built stay as they were.
cp counter.kvp.orig sol/counter.kvp
"$teskbuild" -config Debug sol/counter.kvp > /dev/null
snapshot() { (cd sol && find . -type f ! -name '*.kvp' -exec md5sum {} + | sort); }
before=$(snapshot)
load() { # what, teskload arguments...
    local what=$1
    shift
    show "$what" "$teskload" -target sim "$@" sol/counter/Debug/Counter.hex
}
project=(-solution sol/counter.kvp -project Counter -config Debug)
debug 'target_reset_script="for (;;) {}"'
load "teskload with a reset script that never ends" "${project[@]}"
debug 'target_reset_script="var a = []; for (var i = 0; i != 1e8; i++) a[i] = i;"'
load "teskload with a reset script that fills an array up to 1e8" "${project[@]}"
debug "target_reset_script=\"Loader.SetTargetProperty('peripheralFile', 'evil.js')\""
load "teskload with a reset script that sets the peripheral file" "${project[@]}"
cp counter.kvp.orig sol/counter.kvp
mkfifo fifo.js
echo 'for (;;) {}' > spin.js
for peripherals in /dev/zero fifo.js spin.js; do
    load "teskload with the peripheral file $peripherals" \
        -setprop "Enable Peripheral File=Yes" -setprop "Peripheral File=$peripherals"
done
cmp -s sol/counter.kvp counter.kvp.orig && [ "$(snapshot)" = "$before" ] && echo "the solution and its build unchanged"
