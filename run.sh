#!/usr/bin/env bash
# Installs what is missing, builds reelMonarch (Release) into build/ and starts the editor.
# Any argument is handed to the editor (for example a project directory).
# Usage: ./run.sh [EDITOR OPTIONS] [PROJECT FOLDER]
case "${1:-}" in
  -h | --help)
    # The comment above, then the editor's own options when it is built.
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    if [ -x "$(dirname "$0")/build/bin/reelmonarch" ]; then
      echo
      "$(dirname "$0")/build/bin/reelmonarch" --help
    else
      echo "The editor's options: build/bin/reelmonarch --help, once it is built."
    fi
    exit 0 ;;
esac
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
