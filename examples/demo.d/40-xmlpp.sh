#!/usr/bin/env bash
# The configuration layer on the files in examples/xmlpp: a layout preprocessed (conditionals, a
# switch, a definition, an include that includes its includer, a missing include), a memory map
# through the compact model, macro expansion, and a support package packed and unpacked.
set -euo pipefail
probes=${1:?usage: 40-xmlpp.sh <build dir> <examples dir>}/probes
ex=${2:?usage: 40-xmlpp.sh <build dir> <examples dir>}
echo "-- layout.xml preprocessed (warnings name the include cycle and the missing file)"
"$probes/probe_xmlpp" pp "$ex/xmlpp/layout.xml" 'VarnelDir=/opt/kelvane;Platform=msp430;Edition=Full'
echo "-- memorymap.xml through the compact model"
"$probes/probe_xmlpp" map "$ex/xmlpp/memorymap.xml" 'Device=msp430f5438'
echo "-- macro expansion, a self-referring name and an unterminated reference"
"$probes/probe_xmlpp" expand 'kvcc -I$(Inc) -o $(Out:a.out) $(a$b) $(Date' 'Inc=/opt/inc'
echo "-- a package packed, unpacked and compared"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$probes/probe_xmlpp" pack "$ex/xmlpp/layout.xml" "$tmp/layout.kvq"
"$probes/probe_xmlpp" unpack "$tmp/layout.kvq" "$tmp/layout.xml"
cmp "$ex/xmlpp/layout.xml" "$tmp/layout.xml" && echo "identical after the round trip"
head -c 20 "$ex/xmlpp/layout.xml" > "$tmp/bad.kvq"
"$probes/probe_xmlpp" unpack "$tmp/bad.kvq" "$tmp/out" || echo "a file that is no package is refused"
