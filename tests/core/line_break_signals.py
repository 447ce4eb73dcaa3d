#!/usr/bin/env python3
# Guards that a Break between the lines of a do-file is taken: a do-file of
# many short lines, and one whose forvalues loop runs a body of short lines,
# each get SIGINT at random moments while their lines run, at 1 and 16
# threads.  Every run must stop there with --Break-- and r(1) (batch status
# 1), whether the signal lands in a command, in the report of its code, in
# the drop of its variables, between the lines or while the next line is
# read: the last line, which says "finished", never runs.
#
# Each job first writes the file "ready", and "done" after the lines; a run
# without a signal measures the lines from then to the job's end, and each
# signal comes at a moment drawn within the first 70% of the shortest such
# run.  One sent once "done" was there (a loaded machine can make a run
# that much faster than the measured ones) came after the lines: "after",
# and not held against the run.
#
# usage: line_break_signals.py NUVRA [N]  (N lines, or passes of the loop)
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from signal_jobs import read_log, report

PROG = os.path.abspath(sys.argv[1])
N = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
THREADS = [1, 16]
TRIALS = 30
PLAIN_RUNS = 2

READY = 'file open h using ready, write\nfile close h\n'
DONE = 'file open h using done, write\nfile close h\n'
BODIES = {
    'lines': ''.join(f'local a = {i}\n' for i in range(N)),
    'loop': f'forvalues i = 1/{N // 2} {{\nlocal a = `i\'\nlocal b = `a\'\n}}\n',
}


def job_do(body):
    return f'{READY}{body}{DONE}display "finished"\n'


class Job:
    def __init__(self, work, name, threads, do):
        for old in os.listdir(work):
            shutil.rmtree(os.path.join(work, old))
        self.d = os.path.join(work, name)
        os.makedirs(os.path.join(self.d, 'tmp'))
        os.makedirs(os.path.join(self.d, 'prefs'))
        with open(os.path.join(self.d, 'j.do'), 'w') as f:
            f.write(do)
        env = dict(os.environ, NUVRA_THREADS=str(threads), NUVRA_PREFS_DIR=os.path.join(self.d, 'prefs'),
                   NUVRATMP=os.path.join(self.d, 'tmp'))
        self.p = subprocess.Popen([PROG, '-q', '-b', 'do', 'j.do'], cwd=self.d, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def wait_ready(self, deadline):
        """The moment the lines began, or None when they never did."""
        ready = os.path.join(self.d, 'ready')
        while time.monotonic() < deadline and self.p.poll() is None:
            if os.path.exists(ready):
                return time.monotonic_ns()
            time.sleep(0.0002)
        return None

    def log(self):
        return read_log(os.path.join(self.d, 'j.log'))


def main():
    failures, table = [], []
    rng = random.Random(141)
    with tempfile.TemporaryDirectory(prefix='nvlinebrk.') as work:
        for threads in THREADS:
            for what, body in BODIES.items():
                do = job_do(body)
                lengths = []
                for run in range(PLAIN_RUNS):
                    job = Job(work, f'plain-{what}-{threads}-{run}', threads, do)
                    at = job.wait_ready(time.monotonic() + 300)
                    job.p.communicate(timeout=600)
                    end = time.monotonic_ns()
                    if at is None or job.p.returncode != 0 or 'finished' not in job.log():
                        failures.append(f'{what} at {threads}: the run without a signal failed\n{job.log()[-800:]}')
                        break
                    lengths.append(end - at)
                if len(lengths) < PLAIN_RUNS:
                    continue
                length = min(lengths)
                for trial in range(TRIALS):
                    name = f'{what}-{threads}-{trial}'
                    job = Job(work, name, threads, do)
                    at = job.wait_ready(time.monotonic() + 300)
                    if at is None:
                        job.p.kill()
                        job.p.communicate()
                        failures.append(f'{name}: the lines never began')
                        continue
                    target = at + int(rng.uniform(0, length * 0.7))
                    while time.monotonic_ns() < target:
                        pass
                    after = os.path.exists(os.path.join(job.d, 'done'))
                    job.p.send_signal(signal.SIGINT)
                    _, err = job.p.communicate(timeout=600)
                    log = job.log()
                    broke = job.p.returncode == 1 and '--Break--' in log and 'r(1);' in log
                    outcome = ('break' if broke and 'finished' not in log else 'after' if after
                               else 'lost' if 'finished' in log else 'other')
                    table.append((what, threads, outcome))
                    if outcome not in ('break', 'after') or err:
                        failures.append(f'{name}: status {job.p.returncode}, {outcome}, {err!r}\n{log[-600:]}')
    counts = {}
    for row in table:
        counts[row] = counts.get(row, 0) + 1
    return report('lines  threads outcome runs',
                  [f'{what:6} {threads:7} {outcome:7} {n}' for (what, threads, outcome), n in sorted(counts.items())],
                  failures)


if __name__ == '__main__':
    sys.exit(main())
