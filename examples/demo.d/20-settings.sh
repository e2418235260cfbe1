#!/usr/bin/env bash
# Environment settings: every option with its value, then one option set and read back.
set -euo pipefail
probes=${1:?usage: 20-settings.sh <build dir> <examples dir>}/probes
"$probes/probe_settings" "Text Editor/Find/Match Case=Yes" "Environment/Printing/Page Size=Letter"
