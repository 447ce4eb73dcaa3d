#!/usr/bin/env python3
# Guards that a termination request (SIGTERM) ends the program the orderly
# way also where Break is held, at 1 and 8 threads: "terminate" in the
# engine's test trace, never the watchdog's "terminate-now", the exit
# status that of the signal, the log closed with its lines up to there and
# no temporary file left.  Two held regions:
# - `nobreak do` of a fifo whose writer sent one line and then nothing: the
#   read that waits for the next one is broken off by the signal and must
#   not be made again;
# - the restoring sort of a sortpreserve program over N observations (the
#   swaps that bring each observation back run for seconds): the signal
#   comes a moment after the program's own sort ended.
#
# usage: term_held_signals.py NUVRA [N]
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from signal_jobs import BatchJob, make_data, report, termination_faults, trace_lines

PROG = os.path.abspath(sys.argv[1])
N = int(sys.argv[2]) if len(sys.argv) > 2 else 4000000
THREADS = [1, 8]
TRIALS = 3

PREP = f'''\
set memory 600m
set obs {N}
generate double r = uniform()
generate long id = _n
sort id
save big
'''

FIFO_DO = '''\
display "holding"
nobreak do feed.do
display "not reached"
'''

SORT_DO = '''\
set memory 600m
use big, clear
program define p, sortpreserve
  sort r
end
p
display "not reached"
'''


def ends(lines):
    return [t for w, t in lines if w == 'command-end']


class Job(BatchJob):
    def __init__(self, base, work, name, threads, do, fifo=False):
        for old in os.listdir(work):
            if old != 'base':
                shutil.rmtree(os.path.join(work, old))
        # With the fifo, one line, then nothing more.
        super().__init__(PROG, os.path.join(work, name), threads, do, [os.path.join(base, 'big.dta')],
                         ('feed.do', 'display "read"\n') if fifo else None)


def main():
    failures, table = [], []
    rng = random.Random(141)
    with tempfile.TemporaryDirectory(prefix='nvtermheld.') as work:
        base = os.path.join(work, 'base')
        os.makedirs(base)
        if not make_data(PROG, base, PREP, base):
            return 1
        for threads in THREADS:
            for trial in range(TRIALS):
                for what in ('fifo', 'sortpreserve'):
                    name = f'{what}-{threads}-{trial}'
                    job = Job(base, work, name, threads, FIFO_DO if what == 'fifo' else SORT_DO, what == 'fifo')
                    deadline = time.monotonic() + 300
                    ready = False
                    if what == 'fifo':
                        # The line read and run, the reader waits for the next.
                        while time.monotonic() < deadline and job.p.poll() is None:
                            if 'read' in job.log().split('. nobreak do feed.do')[-1] and job.blocked_in_read():
                                ready = True
                                break
                            time.sleep(0.01)
                        time.sleep(0.1)
                    else:
                        # The program's sort is the fourth command: its end
                        # begins the restoring sort.
                        while time.monotonic() < deadline and job.p.poll() is None:
                            if len(ends(trace_lines(job.trace))) >= 4:
                                ready = True
                                break
                            time.sleep(0.0005)
                        time.sleep(rng.uniform(0.05, 0.3))
                    if not ready:
                        job.p.kill()
                        job.p.communicate()
                        job.done()
                        failures.append(f'{name}: the held region was never reached\n{job.log()[-600:]}')
                        continue
                    job.p.send_signal(signal.SIGTERM)
                    try:
                        _, err = job.p.communicate(timeout=120)
                    except subprocess.TimeoutExpired:
                        job.p.kill()
                        _, err = job.p.communicate()
                    job.done()
                    words = [w for w, _ in trace_lines(job.trace)]
                    log = job.log()
                    bad = termination_faults(job.p.returncode, words, err, os.path.join(job.d, 'tmp'))
                    if 'not reached' in log.replace('display "not reached"', ''):
                        bad.append('the do-file ran on')
                    table.append((what, threads, 'orderly' if not bad else 'failed'))
                    if bad:
                        failures.append(f'{name}: ' + ', '.join(bad) + '\n' + log[-600:])
    counts = {}
    for row in table:
        counts[row] = counts.get(row, 0) + 1
    return report('region        threads outcome runs',
                  [f'{w:13} {t:7} {o:7} {n}' for (w, t, o), n in sorted(counts.items())], failures)


if __name__ == '__main__':
    sys.exit(main())
