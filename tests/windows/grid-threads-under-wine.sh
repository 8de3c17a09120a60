#!/bin/sh
# Many runs of korvan-convert.exe under Wine through the grid BeTA2007 on several threads, each
# output compared with the Linux build's. A worker thread that had opened the grid crashed at
# its end: its grid was a thread_local, kept by mingw-w64 in emulated TLS, which winpthreads
# freed before the destructor ran on it (see Core::GridCache). Before the fix 93 of 200 runs
# failed so, each with a page fault in a worker, Wine's crash report on standard output, no
# output file and its .new-* file left behind, 69 of them with exit status 0 and 24 with 5;
# after it 0 of 200.
#
#     tests/windows/grid-threads-under-wine.sh PATH/korvan-convert.exe [RUNS]
#
# RUNS (default 60, about half a minute) alternate between 20,040 lines (six chunks, so that
# several workers open the grid) and 5 lines (one worker), with 2 to 8 threads. Every run must
# end with status 0, nothing on standard output or standard error, the output file equal to
# the Linux build's (grid-points-linux.txt, repeated as the input is) and no temporary file
# beside it. The DLLs and BETA2007.gsb beside the program are copied along. Wine must be set
# up (WINEPREFIX).
set -u
program="$1"
runs="${2:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
cp "$(dirname "$program")"/*.dll "$(dirname "$program")/BETA2007.gsb" "$program" "$work/"

# The committed 60 points (DHDN, Gauss-Krüger zones 2 to 5, all inside the grid), 5 of them
# and 334 times over (20,040 lines), with the Linux build's results for them, made by
#     build/ci/bin/korvan-convert gk2wgs --grid BETA2007.gsb tests/windows/grid-points.txt
: >"$work/big.txt"
: >"$work/big-expected.txt"
copy=0
while [ "$copy" -lt 334 ]; do
    cat "$here/grid-points.txt" >>"$work/big.txt"
    cat "$here/grid-points-linux.txt" >>"$work/big-expected.txt"
    copy=$((copy + 1))
done
head -n 5 "$here/grid-points.txt" >"$work/small.txt"
head -n 5 "$here/grid-points-linux.txt" >"$work/small-expected.txt"

failed=0
crashed=0
leftovers=0
start=$(date +%s)
run=1
while [ "$run" -le "$runs" ]; do
    threads=$((2 + run % 7))
    if [ $((run % 2)) -eq 1 ]; then size=big; else size=small; fi
    rm -f "$work/out.txt"
    (cd "$work" && wine ./korvan-convert.exe gk2wgs --grid BETA2007.gsb --threads "$threads" \
        -o out.txt "$size.txt" </dev/null >"$work/stdout" 2>"$work/stderr")
    status=$?
    problem=""
    [ "$status" -eq 0 ] || problem="exit status $status"
    [ -s "$work/stdout" ] && problem="$problem, standard output: $(head -c 200 "$work/stdout")"
    [ -s "$work/stderr" ] && problem="$problem, standard error: $(head -c 200 "$work/stderr")"
    if ! cmp -s "$work/out.txt" "$work/$size-expected.txt"; then
        if [ -f "$work/out.txt" ]; then
            problem="$problem, output differs from Linux's: $(diff "$work/out.txt" \
                "$work/$size-expected.txt" | head -n 3)"
        else
            problem="$problem, no output file"
        fi
    fi
    left=$(find "$work" -name 'out.txt.new-*' | wc -l)
    if [ "$left" -ne 0 ]; then
        problem="$problem, $left temporary files left"
        leftovers=$((leftovers + 1))
        rm -f "$work"/out.txt.new-*
    fi
    if [ -n "$problem" ]; then
        echo "FAILED: run $run ($size, --threads $threads): ${problem#, }" >&2
        failed=$((failed + 1))
        [ "$status" -eq 0 ] || crashed=$((crashed + 1))
    fi
    run=$((run + 1))
done
rm -rf "$work"
echo "korvan-convert.exe, grid on 2 to 8 threads: $failed of $runs runs failed" \
    "($crashed ended with a status other than 0, $leftovers left a temporary file)" \
    "in $(($(date +%s) - start)) s"
[ "$failed" -eq 0 ]
