#!/usr/bin/env bash
# The core library on real inputs: paths into this examples folder cleaned and checked, the identifiers
# of the probe sources interned, numbers read (and malformed ones refused), an escaped list round trip.
set -euo pipefail
probes=${1:?usage: 10-core.sh <build dir> <examples dir>}/probes
ex=${2:?usage: 10-core.sh <build dir> <examples dir>}
echo "-- paths: '.' and '..' cleaned, '\\' taken as a separator, case kept"
"$probes/probe_core" path "$ex/./demo.d/../demo.sh" "$ex/demo.sh" "${ex//\//\\}\\probes\\" "$ex/Demo.sh" "/a/.." \
    "src/../../lib/./x.s43"
echo "-- interning every identifier of the probe sources"
"$probes/probe_core" intern "$ex"/probes/*.cpp
echo "-- numbers"
"$probes/probe_core" number 0x1A -0x1a 0b101 010 18446744073709551615 1z 09 0x 2.5e3 "12 34 ab"
echo "-- escaped list"
"$probes/probe_core" list 'C:\Src\main.s43' 'a;b' '' 'trailing\'
