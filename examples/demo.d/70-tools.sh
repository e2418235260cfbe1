#!/usr/bin/env bash
# The small tools on the counter example: the driver assembles and links it (triple.s43 from a
# library that the driver archives with bundo), dumpa shows the executable with its source lines,
# and hex splits it into the load files of a 16-bit bus.
set -euo pipefail
out=$(cd "${1:?usage: 70-tools.sh <build dir> <examples dir>}" && pwd)
examples=${2:?usage: 70-tools.sh <build dir> <examples dir>}
bin=$out/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples"/lenko/counter.s43 "$examples"/lenko/triple.s43 "$work"
cd "$work"
place="-TCODE,CONST=4000-FFDF -TIDATA0,UDATA0=0200 -TINTVEC=FFE0"
echo "-- driva -v -ar -o libtriple.kva triple.s43"
"$bin/driva" -v -ar -o libtriple.kva triple.s43 2>&1 | sed "s|$work/||g; s|$bin/||g; s|/[^ ]*/driva-[A-Za-z0-9]*/|TMP/|g"
echo "-- bundo -t libtriple.kva"
"$bin/bundo" -t libtriple.kva
echo "-- driva -g -s- $place counter.s43 libtriple.kva -o counter.kvx"
"$bin/driva" -g -s- $place counter.s43 libtriple.kva -o counter.kvx
"$bin/driva" -s- $place -Fhex counter.s43 libtriple.kva -o counter.hex
mkdir src && mv counter.s43 triple.s43 src/
echo "-- dumpa -t -P counter.kvx (sections and publics)"
"$bin/dumpa" -t -P counter.kvx
echo "-- dumpa -Ssrc counter.kvx: the listing of CODE, its source lines found in src/"
"$bin/dumpa" -Ssrc counter.kvx | sed -n '/^CODE SECTION CODE/,/^CODE SECTION INTVEC/p'
echo "-- hex -Fhex -W2 counter.kvx: the even and the odd bytes"
"$bin/hex" -Fhex -W2 counter.kvx
for f in counter.kvx.0.hex counter.kvx.1.hex; do
    echo "$f:"
    cat "$f"
done
if command -v srec_cmp >/dev/null 2>&1; then
    echo "-- the two lanes put together again by srec_cat equal the linker's own Intel hex"
    srec_cat -Disable_Sequence_Warnings counter.kvx.0.hex -Intel -unsplit 2 0 counter.kvx.1.hex -Intel -unsplit 2 1 \
        -o merged.hex -Intel
    srec_cmp -Disable_Sequence_Warnings merged.hex -Intel counter.hex -Intel && echo "srec_cmp: identical"
fi
echo "-- dumpa on a file that is no object: one message, status 1"
status=0
"$bin/dumpa" src/counter.s43 2>&1 || status=$?
echo "status $status"
