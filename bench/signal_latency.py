#!/usr/bin/env python3
# How soon a Break (SIGINT) or a termination request (SIGTERM) is answered
# in the long data commands, and what a Break early in `replace` costs.
# Each case is a batch job whose engine trace (NUVRA_TEST_TRACE) marks the
# end of every command: a first run measures the command's length, then
# each run sends the signal at a moment drawn within it and prints the
# time from the signal to the command's end (SIGINT) or to the program's
# end (SIGTERM), in milliseconds.
#
# usage: bench/signal_latency.py NUVRA [RUNS] [CASE...]
#   NUVRA  the program (a Release build: build/nuvra or build-bench/nuvra)
#   RUNS   signals per case and thread count (8 by default)
#   CASE   sort2, sortsx, replace (all by default)
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'core'))
from signal_jobs import trace_lines  # noqa: E402

PROG = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 8
ONLY = sys.argv[3:]

# name: (set-up lines, the command signalled, thread counts, signals,
# fraction of its length within which the signal lands).  A sort is
# signalled under capture, as a program would run it: the answer comes at
# capture's end, the second command end of the line.
CASES = {
    # A pooled sort of 10^7 observations of two doubles.
    'sort2': ('''set memory 600m
set obs 10000000
generate double x = uniform()
generate double y = _n
''', 'capture sort x', [1, 15], [signal.SIGINT, signal.SIGTERM], 0.9),
    # A string key and a double one over 4,000,000 observations.
    'sortsx': ('''set memory 600m
set obs 4000000
generate str8 s = string(int(uniform() * 1000))
generate double x = uniform()
''', 'capture sort s x', [1, 15], [signal.SIGINT, signal.SIGTERM], 0.9),
    # replace makes every change whatever the signal: the time of the
    # whole command with a Break early in it, beside the time without.
    'replace': ('''set memory 600m
set obs 10000000
generate double x = uniform()
generate double y = 0
''', 'replace y = sqrt(x) * exp(x) + ln(1 + x) * cos(x)', [1, 16], [signal.SIGINT], 0.3),
}


def ends(path):
    return [t for w, t in trace_lines(path) if w == 'command-end']


def start(work, name, setup, command, threads):
    d = os.path.join(work, name)
    for sub in ('tmp', 'prefs'):
        os.makedirs(os.path.join(d, sub), exist_ok=True)
    with open(os.path.join(d, 's.do'), 'w') as f:
        f.write(setup + 'display "ready"\n' + command + '\ndisplay "done"\n')
    trace = os.path.join(d, 'trace')
    if os.path.exists(trace):
        os.remove(trace)
    env = dict(os.environ, NUVRA_THREADS=str(threads), NUVRA_PREFS_DIR=os.path.join(d, 'prefs'),
               NUVRATMP=os.path.join(d, 'tmp'), NUVRA_TEST_TRACE=trace)
    p = subprocess.Popen([PROG, '-q', '-b', 'do', 's.do'], cwd=d, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The commands before the signalled one ("do" aside), and the command
    # ends of its line.
    return trace, p, setup.count('\n') + 1, 2 if command.startswith('capture ') else 1


def wait_ends(trace, p, count):
    while p.poll() is None:
        e = ends(trace)
        if len(e) >= count:
            return e[count - 1]
        time.sleep(0.0002)
    e = ends(trace)
    return e[count - 1] if len(e) >= count else None


def figures(values):
    if not values:
        return 'none'
    return f'min {min(values):7.1f}  median {statistics.median(values):7.1f}  max {max(values):7.1f}  (n={len(values)})'


def main():
    rng = random.Random(141)
    with tempfile.TemporaryDirectory(prefix='nvsiglat.') as work:
        for name, (setup, command, thread_counts, sigs, within) in CASES.items():
            if ONLY and name not in ONLY:
                continue
            for threads in thread_counts:
                # The command's length without a signal (the median of three).
                lengths = []
                for _ in range(3):
                    trace, p, before, own = start(work, f'{name}-plain', setup, command, threads)
                    p.wait()
                    e = ends(trace)
                    lengths.append((e[before + own - 1] - e[before - 1]) / 1e6)
                plain = statistics.median(lengths)
                print(f'{name:8} {threads:2} threads  "{command}" without a signal: {plain:7.1f} ms')
                for sig in sigs:
                    lat, whole = [], []
                    for run in range(RUNS):
                        trace, p, before, own = start(work, f'{name}-{run}', setup, command, threads)
                        began = wait_ends(trace, p, before)
                        target = began + int(rng.uniform(0.05, within) * plain * 1e6)
                        while time.monotonic_ns() < target:
                            pass
                        sent = time.monotonic_ns()
                        p.send_signal(sig)
                        if sig == signal.SIGTERM:
                            p.wait()
                            gone = time.monotonic_ns()
                            e = ends(trace)
                            if len(e) >= before + own and e[before + own - 1] < sent:
                                continue  # the command had ended
                            lat.append((gone - sent) / 1e6)
                            continue
                        p.wait()
                        e = ends(trace)
                        if len(e) < before + own or e[before] < sent:
                            continue
                        lat.append((e[before + own - 1] - sent) / 1e6)
                        whole.append((e[before + own - 1] - began) / 1e6)
                    print(f'{"":8} {threads:2} threads  {sig.name:7} to the end: {figures(lat)}')
                    if name == 'replace':
                        print(f'{"":8} {threads:2} threads  {sig.name:7} command:    {figures(whole)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
