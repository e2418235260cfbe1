#!/usr/bin/env bash
# Environment settings: every option with its value (into a file, named here), then one option set
# and read back.
set -euo pipefail
out=${1:?usage: 20-settings.sh <build dir> <examples dir>}
mkdir -p "$out/demo"
list="$out/demo/settings.txt"
"$out/probes/probe_settings" "Text Editor/Find/Match Case=Yes" "Environment/Printing/Page Size=Letter" > "$list"
# The store's name, the first options and the count; the whole list stays in the file.
sed -n '1,4p' "$list"
echo "  ..."
grep -E '^[0-9]+ options' "$list"
echo "(every option with its value: $list)"
grep -vE '^(store: |[ 0-9]{3}  |[0-9]+ options)' "$list"
