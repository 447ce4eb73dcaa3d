#!/usr/bin/env python3
# A Break or a termination request at a random moment of each step of a
# sort ends it at once, at 1, 2 and 16 threads.  A batch job sorts a
# million observations of 100 bytes by a double key that is in order but
# for its last observation, so that the scan goes through every pair
# before it finds the range unordered; the engine's trace
# (NUVRA_TEST_TRACE) marks the start of each step (the scan, the key rows,
# the shuffle, the partitions, the map put back, the gather after the
# command) and each command's end.  A first run at each thread count
# measures the steps; then each step is signalled at a moment drawn within
# its length as measured:
# - SIGINT: the command ends as a Break, r(1) (a signal after the sort's
#   command had ended is counted apart); the observations are the old ones,
#   each with its own cells; the sort list is the old one while nothing
#   moved, empty once the range was found unordered, the key once the sort
#   was complete; the next sort and summarize give what the run without a
#   signal gave;
# - SIGTERM: the process ends by the signal, through the orderly ending
#   (the trace's "terminate"), never the watchdog's fallback
#   ("terminate-now"), which ends a program that took no termination within
#   the grace the build allows (more under the sanitizers).
# What ended the program and what it left are checked, never how soon: the
# table shows the milliseconds from the signal to the end, and
# bench/signal_latency.py measures them.
# Then the sorts that hold Break, `nobreak sort x` and the restoring sort
# of a sortpreserve program: SIGTERM at a random moment of each of their
# steps ends the program the orderly way, never reported as a Break, the
# log stopping at the command's line, its tail the same bytes at every
# thread count.
#
# usage: sort_signals.py NUVRA [N]  (N observations, a million by default)
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

from signal_jobs import read_log, report, trace_lines

PROG = os.path.abspath(sys.argv[1])
N = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
STEPS = ['sort-scan', 'sort-rows', 'sort-shuffle', 'sort-partitions', 'sort-map', 'gather']
THREADS = [1, 2, 16]

DO = f'''\
set memory 400m
set obs {N}
generate long id = _n
generate double x = _n / {N}
replace x = -1 in l
generate double y = x
generate str80 pad = "p"
sort id
display "ready"
capture sort x
local rc = _rc
local sl : sortedby
display "rc=`rc' list=`sl'"
quietly count if y != x
display "cells=" r(N)
quietly count if id != _n
display "moved=" r(N)
quietly count if x < x[_n-1] in 2/l
display "unordered=" r(N)
sort id
quietly count if id != _n
display "ids=" r(N) " n=" _N
sort x
local sl : sortedby
quietly count if x < x[_n-1] in 2/l
display "resorted=" r(N) " relist=`sl'"
summarize x id
'''


def the_sort(lines, nth=2):
    """The target sort's steps (name -> start) and its command's end: the
    nth sort of the job, by default the second (the first, `sort id`, only
    scans)."""
    scans = [i for i, (w, _) in enumerate(lines) if w == 'sort-scan']
    if len(scans) < nth:
        return None, None
    steps, end = {}, None
    for w, t in lines[scans[nth - 1]:]:
        if w == 'command-end':
            end = t
            break
        steps.setdefault(w, t)
    return steps, end


# The held sorts: the do-file's tail after the data is made, and which
# sort of the job (counting its scans) begins the held region.
HELD = {
    'nobreak': ('nobreak sort x\ndisplay "not reached"\n', 2),
    'sortpreserve': ('program define sp, sortpreserve\n  sort x\nend\nsp\ndisplay "not reached"\n', 3),
}


def held_do(mode):
    return DO[:DO.index('capture sort x')] + HELD[mode][0]


def start_job(work, threads, name, do=DO):
    d = os.path.join(work, name)
    os.makedirs(os.path.join(d, 'tmp'))
    os.makedirs(os.path.join(d, 'prefs'))
    with open(os.path.join(d, 's.do'), 'w') as f:
        f.write(do)
    env = dict(os.environ, NUVRA_THREADS=str(threads), NUVRA_PREFS_DIR=os.path.join(d, 'prefs'),
               NUVRATMP=os.path.join(d, 'tmp'), NUVRA_TEST_TRACE=os.path.join(d, 'trace'))
    p = subprocess.Popen([PROG, '-q', '-b', 'do', 's.do'], cwd=d, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return d, p


def log_of(d):
    return read_log(os.path.join(d, 's.log'))


def results(log):
    """The lines the checks display, and the summarize table."""
    out, table = {}, []
    lines = log.split('\n')
    for i, line in enumerate(lines):
        for word in line.split():
            if '=' in word:
                k, v = word.split('=', 1)
                out[k] = v
        if line.startswith('. summarize x id'):
            table = [l for l in lines[i + 1:] if l.strip() and not l.startswith('.')]
    return out, table


def wait_for_step(trace, step, proc, deadline, nth=2):
    """Waits until the target sort reaches step: its start, or None."""
    while time.monotonic() < deadline and proc.poll() is None:
        steps, end = the_sort(trace_lines(trace), nth)
        if steps and step in steps:
            return steps[step]
        if end is not None:
            return None
        time.sleep(0.0002)
    return None


def held_rows(work, rng, failures, table):
    """SIGTERM in every step of the sorts that hold Break."""
    for mode, (_, nth) in HELD.items():
        tails = {}
        for threads in THREADS:
            d, p = start_job(work, threads, f'{mode}-plain{threads}', held_do(mode))
            p.communicate(timeout=300)
            steps, end = the_sort(trace_lines(os.path.join(d, 'trace')), nth)
            if p.returncode != 0 or not steps or end is None:
                failures.append(f'{mode} at {threads}: the run without a signal failed ({p.returncode})')
                continue
            order = sorted(steps, key=lambda s: steps[s])
            starts = [steps[s] for s in order] + [end]
            for i, step in enumerate(order):
                name = f'{mode}-{threads}-TERM-{step}'
                d, p = start_job(work, threads, name, held_do(mode))
                trace = os.path.join(d, 'trace')
                at = wait_for_step(trace, step, p, time.monotonic() + 300, nth)
                if at is None:
                    p.kill()
                    p.communicate()
                    failures.append(f'{name}: the job never reached the step')
                    continue
                target = at + int(rng.uniform(0, (starts[i + 1] - starts[i]) * 0.9))
                while time.monotonic_ns() < target:
                    pass
                sent = time.monotonic_ns()
                p.send_signal(signal.SIGTERM)
                _, err = p.communicate(timeout=300)
                lines = trace_lines(trace)
                words = [w for w, _ in lines]
                _, end_now = the_sort(lines, nth)
                if end_now is not None and end_now <= sent:
                    table.append((threads, mode, 'after', 0))
                    continue
                table.append((threads, mode, step, 0))
                log = log_of(d)
                bad = []
                if p.returncode != -signal.SIGTERM:
                    bad.append(f'exit status {p.returncode}, not by SIGTERM')
                if 'terminate-now' in words:
                    bad.append("the watchdog's fallback ended the program")
                elif 'terminate' not in words:
                    bad.append('the orderly ending did not run')
                if '--Break--' in log:
                    bad.append('the held sort was reported as a Break')
                if err:
                    bad.append(f'standard error {err!r}')
                tail = log[log.rindex('ready\n'):]
                tails.setdefault(tail, []).append(name)
                if bad:
                    failures.append(f'{name}: ' + ', '.join(bad) + f'\n{log[-600:]}')
        if len(tails) > 1:
            failures.append(f'{mode}: the log ends differently: ' +
                            '; '.join(f'{names} {tail!r}' for tail, names in tails.items()))


def main():
    failures = []
    table = []  # (threads, signal, step where it landed, ms to the end)
    rng = random.Random(135)
    with tempfile.TemporaryDirectory(prefix='nvsortsig.') as work:
        for threads in THREADS:
            # The steps' lengths, and what the checks give, without a signal.
            d, p = start_job(work, threads, f'plain{threads}')
            _, err = p.communicate(timeout=300)
            steps, end = the_sort(trace_lines(os.path.join(d, 'trace')))
            if p.returncode != 0 or not steps or end is None:
                print(f'{threads} threads: the run without a signal failed ({p.returncode})')
                print(log_of(d))
                return 1
            want, want_table = results(log_of(d))
            if want.get('rc') != '0' or want.get('list') != 'x' or want.get('relist') != 'x' or want.get('resorted') != '0':
                print(f'{threads} threads: the plain sort gave {want}')
                return 1
            starts = [steps[s] for s in STEPS if s in steps] + [end]
            length = {s: starts[i + 1] - starts[i] for i, s in enumerate(s for s in STEPS if s in steps)}
            for sig in (signal.SIGINT, signal.SIGTERM):
                for step in STEPS:
                    if step not in length:
                        failures.append(f'{threads} threads: no {step} step in the plain run')
                        continue
                    for trial in range(2):
                        name = f'{threads}-{sig.name}-{step}-{trial}'
                        d, p = start_job(work, threads, name)
                        trace = os.path.join(d, 'trace')
                        at = wait_for_step(trace, step, p, time.monotonic() + 300)
                        if at is None:
                            p.kill()
                            p.communicate()
                            failures.append(f'{name}: the job never reached the step')
                            continue
                        delay = rng.uniform(0, length[step] * 0.9)
                        target = at + int(delay)
                        while time.monotonic_ns() < target:
                            pass
                        sent = time.monotonic_ns()
                        p.send_signal(sig)
                        if sig == signal.SIGTERM:
                            try:
                                p.wait(timeout=60)
                            except subprocess.TimeoutExpired:
                                p.kill()
                            gone = time.monotonic_ns()
                        _, err = p.communicate(timeout=300)
                        lines = trace_lines(trace)
                        steps_now, end_now = the_sort(lines)
                        landed = 'after'
                        if end_now is None or sent < end_now:
                            landed = max((s for s in STEPS if s in steps_now and steps_now[s] <= sent),
                                         key=lambda s: steps_now[s], default='before')
                        words = [w for w, _ in lines]
                        if sig == signal.SIGTERM:
                            took = gone - sent
                            table.append((threads, 'TERM', landed, took / 1e6))
                            if p.returncode != -signal.SIGTERM:
                                failures.append(f'{name}: exit status {p.returncode}, not by SIGTERM')
                            if 'terminate-now' in words:
                                failures.append(f'{name}: the watchdog\'s fallback ended the program')
                            elif 'terminate' not in words:
                                failures.append(f'{name}: the orderly ending did not run')
                            continue
                        if landed == 'after':
                            table.append((threads, 'INT', landed, 0))
                            continue
                        took = end_now - sent
                        table.append((threads, 'INT', landed, took / 1e6))
                        log = log_of(d)
                        got, got_table = results(log)
                        if p.returncode != 0 or err:
                            failures.append(f'{name}: status {p.returncode}, {err!r}\n{log}')
                            continue
                        bad = []
                        if got.get('rc') != '1':
                            bad.append(f'a Break before the end answered {got.get("rc")}')
                        if got.get('cells') != '0' or got.get('ids') != '0' or got.get('n') != str(N):
                            bad.append('the observations as a set')
                        # The sort list follows the order reached.
                        lst = got.get('list')
                        if lst == 'id':
                            ok = got.get('moved') == '0'
                        elif lst == 'x':
                            ok = got.get('unordered') == '0'
                        else:
                            ok = lst == '' and landed != 'before'
                        if not ok:
                            bad.append(f'the sort list {lst!r}')
                        if got.get('rc') == '0' and lst != 'x':
                            bad.append('a sort that answered 0 is not complete')
                        if got.get('resorted') != '0' or got.get('relist') != 'x' or got_table != want_table:
                            bad.append('the next sort and summarize')
                        if bad:
                            failures.append(f'{name} (in {landed}): ' + ', '.join(bad) + f'\n{log}')
        held_rows(work, rng, failures, table)
    return report('threads signal step            ms to the end',
                  [f'{threads:7} {sig:6} {landed:16} {ms:6.1f}'
                   for threads, sig, landed, ms in sorted(table, key=lambda r: (r[0], r[1], r[2]))], failures)


if __name__ == '__main__':
    sys.exit(main())
