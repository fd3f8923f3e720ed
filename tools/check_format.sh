#!/usr/bin/env bash
# Lists the C++ files that clang-format (the root .clang-format) would change, and exits 1 when
# there is any. ./test runs it before the build.
#
#   tools/check_format.sh            every tracked .h/.cpp file of the repository
#   tools/check_format.sh FILE...    only these files
#   tools/check_format.sh --help
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check_format: clang-format is not installed (package clang-format)" >&2
    exit 2
fi

files=()
if [ "$#" -gt 0 ]; then
    files=("$@")
else
    while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z -- '*.h' '*.cpp')
fi

unformatted=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    # --dry-run -Werror fails on the first replacement clang-format would make.
    if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done

if [ "${#unformatted[@]}" -gt 0 ]; then
    echo "check_format: ${#unformatted[@]} file(s) are not clang-format clean (fix: clang-format -i FILE):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "check_format: ${#files[@]} file(s) clean"
