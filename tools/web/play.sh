#!/usr/bin/env bash
# ./play --web [--port N]: installs what is missing, builds the libraries once and the game for
# the browser, and serves build/web/site on 127.0.0.1 (the address is printed; Ctrl+C ends it).
set -euo pipefail
cd "$(dirname "$0")/../.."
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
    --port) port="$2"; shift 2 ;;
    *) echo "usage: ./play --web [--port N]" >&2; exit 2 ;;
    esac
done
site=$(tools/web/build.sh | tail -1)
echo "The game in a browser: open the address below (a phone on the same network needs the"
echo "folder $site on a web server it can reach)."
exec python3 tools/web/serve.py --port "$port" --quiet "$site"
