#!/usr/bin/env bash
# The demo: shows what the suite can do so far on the examples in this folder.
set -euo pipefail
out=${1:?usage: demo.sh <build dir>}
here=$(cd "$(dirname "$0")" && pwd)
for step in "$here"/demo.d/*.sh; do
    [ -f "$step" ] || continue
    echo "== $(basename "$step" .sh)"
    bash "$step" "$out" "$here"
done
