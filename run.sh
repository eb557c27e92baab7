#!/usr/bin/env bash
# Installs what is missing, builds reelMonarch (Release) into build/ and starts the editor.
# Any argument is handed to the editor (for example a project directory).
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

scripts/install-deps.sh

export CCACHE_BASEDIR="$top"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# The same build ./test.sh checks.
scripts/build-release.sh "$(nproc)"

if [ -x build/bin/reelmonarch ]; then
  exec build/bin/reelmonarch "$@"
fi
echo "The editor is not built yet: only the libraries and build/bin/rmtool exist so far."
echo "Try: build/bin/rmtool (lists its subcommands)."
