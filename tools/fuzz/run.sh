#!/usr/bin/env bash
# Runs the libFuzzer harnesses of tools/fuzz (built by the "fuzz" preset into build/fuzz).
#
#   tools/fuzz/run.sh [--seconds N] [--jobs J] [HARNESS...]
#
# HARNESS: scene settings script animation recording (default: all of them, one after another).
# Each runs N seconds (default 5) on its corpus in build/fuzz/corpus/<harness>, seeded from the
# shipped content and the test fixtures; inputs it finds that reach new code are kept there for
# the next run. A crash leaves its input in build/fuzz/crashes/<harness>/ and fails the run.
# --jobs J runs J fuzzing processes per harness (for long runs on a free machine).
# --smoke: start from the seeds alone in a scratch corpus that is removed afterwards (./test).
# --keep-going (long runs): the fuzzer runs in a child process and carries on after a crash,
# collecting every crash of the run instead of stopping at the first.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=5
jobs=1
keep_going=0
smoke=0
harnesses=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep-going) keep_going=1; shift ;;
    --smoke) smoke=1; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) harnesses+=("$1"); shift ;;
    esac
done
[ ${#harnesses[@]} -gt 0 ] || harnesses=(scene settings script animation recording)

# seeds <harness>: the files its corpus starts from.
seeds() {
    case "$1" in
    scene) ls assets/scenes/*.json assets/templates/*.json tests/fixtures/anim/*scene*.json ;;
    settings) ls assets/settings/*.json ;;
    script) ls tests/e2e/scripts/*.txt ;;
    animation) find assets/anim tests/fixtures/anim -name '*.json' ! -name '*scene*' ;;
    recording) ls tests/fixtures/recordings/*.rec ;;
    *) echo "unknown harness: $1" >&2; return 1 ;;
    esac
}

status=0
for h in "${harnesses[@]}"; do
    bin="build/fuzz/tools/fuzz/fuzz_$h"
    [ -x "$bin" ] || { echo "missing $bin: cmake --preset fuzz && cmake --build --preset fuzz" >&2; exit 1; }
    corpus="build/fuzz/corpus/$h"
    if [ "$smoke" = 1 ]; then
        corpus=$(mktemp -d)
        trap 'rm -rf "$corpus"' EXIT
    fi
    crashes="build/fuzz/crashes/$h"
    mkdir -p "$corpus" "$crashes"
    seeds "$h" | while read -r f; do cp -n "$f" "$corpus/" 2>/dev/null || true; done
    log="build/fuzz/$h.log"
    # A smoke run beside a long one keeps its own log.
    [ "$smoke" = 1 ] && log="build/fuzz/$h.smoke.log"
    echo "fuzz $h: ${seconds}s, corpus $corpus"
    args=(-max_total_time="$seconds" -print_funcs=0 -artifact_prefix="$crashes/" -print_final_stats=1 -timeout=25
          -rss_limit_mb=3072)
    if [ "$keep_going" = 1 ]; then
        args+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    elif [ "$jobs" -gt 1 ]; then
        args+=(-jobs="$jobs" -workers="$jobs")
    fi
    # Leaks are reported by the fuzzer itself at the end of an input, not at exit.
    if ! ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}" \
        MH_FUZZ_ASSETS="$root/assets" "$bin" "${args[@]}" "$corpus" >"$log" 2>&1; then
        echo "fuzz $h FAILED: see $log and $crashes/" >&2
        tail -40 "$log" >&2
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+.*DONE)' "$log" |
            sed "s/^/  $h: /" || true
    fi
    if [ "$smoke" = 1 ]; then rm -rf "$corpus"; fi
done
exit $status
