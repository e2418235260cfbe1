#!/usr/bin/env bash
# Hostile inputs and outputs: a device as the source, the source as the output (of the assembler,
# and of the driver, also through a link), a source that doubles its own macro argument, an object
# cut short. Each is one message and a failure status, and no file is written or damaged.
set -uo pipefail
out=${1:?usage: 60-hostile.sh <build dir> <examples dir>}
examples=${2:?usage: 60-hostile.sh <build dir> <examples dir>}
azmo=$(cd "$out" && pwd)/bin/azmo
lenko=$(cd "$out" && pwd)/bin/lenko
driva=$(cd "$out" && pwd)/bin/driva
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
