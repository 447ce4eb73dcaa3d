#!/usr/bin/env python3
# insheet answers a Break and a termination request in every pass, at 1
# and 16 threads: each job imports one file in an endless loop and is sent
# SIGINT or SIGTERM a second after the loop began.  The files: ROWS lines
# of two numbers under a names line with a last line of 100,000 fields,
# the same with that line second (in the first of the pieces the pool
# reads), and about 3 MB of ordinary rows.
# - SIGINT: the insheet the signal came into answers it, r(1), and leaves
#   no data.  A signal that lands between two lines is taken there, also a
#   Break, and one that lands after an import's last look at it is taken
#   by the capture; a trial that ends so is made again (up to three
#   times), since that is also how a Break the import did not see ends.
# - SIGTERM: the program ends the orderly way ("terminate" in the engine's
#   test trace, never the watchdog's "terminate-now"), with no temporary
#   file left.
# And a fifo whose writer sent three lines and waits: a Break while insheet
# waits for more is a Break, r(1) with no data, never "I/O error".
# What ended each job is checked, never how soon.
#
# usage: insheet_signals.py NUVRA [ROWS]
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from signal_jobs import BatchJob, report, termination_faults, trace_lines

PROG = os.path.abspath(sys.argv[1])
ROWS = int(sys.argv[2]) if len(sys.argv) > 2 else 700000
THREADS = [1, 16]
RETRIES = 3


def write_files(base):
    longest = ','.join(['x'] * 100000) + '\n'
    with open(os.path.join(base, 'last.csv'), 'w') as f:
        f.write('a,b\n' + '1,2\n' * ROWS + longest)
    with open(os.path.join(base, 'second.csv'), 'w') as f:
        f.write('a,b\n' + longest + '1,2\n' * ROWS)
    with open(os.path.join(base, 'rows.csv'), 'w') as f:
        f.write('id,x,s,q\n')
        i = 0
        while f.tell() < 3000000:
            i += 1
            f.write(f'{i},{i * 7919 % 1000}.25,s{i % 97},"t, {i % 13}"\n')


# The file, and what each of its imports answers when nothing stops it.
FILES = [('last.csv', 103), ('second.csv', 103), ('rows.csv', 0)]

LOOP_DO = '''\
set memory 100m
display "looping"
while 1 {{
  capture noisily insheet using {file}, clear
  if _rc != {want} {{
    display "answered " _rc " with " c(k) " variables and " _N " observations"
    continue, break
  }}
}}
display "after the loop"
'''

FIFO_DO = '''\
set obs 5
generate x = 1
display "reading"
capture noisily insheet using feed.csv, clear
display "answered " _rc " with " c(k) " variables and " _N " observations"
'''


class Job(BatchJob):
    def __init__(self, base, work, name, threads, do, fifo=False):
        d = os.path.join(work, name)
        if os.path.exists(d):
            shutil.rmtree(d)
        # With the fifo, three lines, then nothing more.
        super().__init__(PROG, d, threads, do, [os.path.join(base, f) for f, _ in FILES],
                         ('feed.csv', 'a,b\n1,2\n3,4\n') if fifo else None)

    def wait_until(self, ready):
        """Waits (at most 300 s) until ready() holds; False when the job
        ended first or it never did."""
        deadline = time.monotonic() + 300
        while time.monotonic() < deadline and self.p.poll() is None:
            if ready():
                return True
            time.sleep(0.01)
        return False

    def signal_and_end(self, sig):
        """Sends sig once and waits for the job to end, at most 60 s (far
        longer than one import takes): a second signal could be answered by
        a later import than the one the first came into.  Its standard
        error, or None when it ran on."""
        self.p.send_signal(sig)
        try:
            _, err = self.p.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.communicate()
            err = None
        self.done()
        return err


def answered(log):
    """The answer line of the loop or of the fifo's import, or None."""
    lines = [line for line in log.split('\n') if line.startswith('answered ')]
    return lines[-1] if lines else None


def main():
    failures, table = [], []
    with tempfile.TemporaryDirectory(prefix='nvishsig.') as work:
        base = os.path.join(work, 'base')
        os.makedirs(base)
        write_files(base)
        for threads in THREADS:
            for file, want in FILES:
                for sig in (signal.SIGINT, signal.SIGTERM):
                    name = f'{file}-{threads}-{sig.name}'
                    outcome = None
                    for trial in range(RETRIES if sig == signal.SIGINT else 1):
                        job = Job(base, work, name, threads, LOOP_DO.format(file=file, want=want))
                        if not job.wait_until(lambda: 'looping' in job.log().replace('display "looping"', '')):
                            job.p.kill()
                            job.p.communicate()
                            job.done()
                            failures.append(f'{name}: the loop never began\n{job.log()[-600:]}')
                            break
                        time.sleep(1)
                        err = job.signal_and_end(sig)
                        log = job.log()
                        if err is None and sig == signal.SIGINT:
                            # An import that answered its own code with the
                            # Break pending: the capture took the Break.
                            outcome = 'ran on'
                            continue
                        if err is None:
                            outcome = 'ran on'
                            failures.append(f'{name}: the job ran on after the signal\n{log[-600:]}')
                            break
                        if sig == signal.SIGTERM:
                            words = [w for w, _ in trace_lines(job.trace)]
                            bad = termination_faults(job.p.returncode, words, err, os.path.join(job.d, 'tmp'))
                            if 'after the loop' in log.replace('display "after the loop"', ''):
                                bad.append('the loop ended')
                            outcome = 'orderly' if not bad else 'failed'
                            if bad:
                                failures.append(f'{name}: ' + ', '.join(bad) + '\n' + log[-600:])
                            break
                        line = answered(log)
                        if line is None and '--Break--' in log:
                            outcome = 'between lines'
                            continue
                        if line == 'answered 1 with 0 variables and 0 observations' and not err:
                            outcome = 'insheet'
                            break
                        outcome = 'failed'
                        failures.append(f'{name}: {line or "no answer"}, standard error {err!r}\n{log[-600:]}')
                        break
                    if outcome in ('between lines', 'ran on'):
                        failures.append(f'{name}: in {RETRIES} of {RETRIES} trials no import answered the Break '
                                        f'(the last: {outcome})\n{log[-600:]}')
                    table.append((file, threads, sig.name, outcome))
            # The fifo: a Break while the import waits for its writer.
            name = f'fifo-{threads}'
            job = Job(base, work, name, threads, FIFO_DO, fifo=True)
            if not job.wait_until(lambda: 'reading' in job.log().replace('display "reading"', '')
                                  and job.blocked_in_read()):
                job.p.kill()
                job.p.communicate()
                job.done()
                failures.append(f'{name}: the import never waited on the fifo\n{job.log()[-600:]}')
                continue
            time.sleep(0.1)
            err = job.signal_and_end(signal.SIGINT)
            log = job.log()
            line = answered(log)
            ok = line == 'answered 1 with 0 variables and 0 observations' and 'I/O error' not in log and not err
            table.append(('fifo', threads, 'SIGINT', 'insheet' if ok else 'failed'))
            if not ok:
                failures.append(f'{name}: {line or "no answer"}, standard error {err!r}\n{log[-600:]}')
    return report('file        threads signal  ended by',
                  [f'{f:11} {t:7} {s:7} {o}' for f, t, s, o in table], failures)


if __name__ == '__main__':
    sys.exit(main())
