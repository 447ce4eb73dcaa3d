#!/usr/bin/env python3
# Guards that a return code says what the command did: a Break (SIGINT) at a
# random moment of save, use, append, _merge, insheet, outsheet, generate or
# replace, at 1 and 16 threads, gives either the command's own success with
# its whole effect, or 1 with what a Break leaves (the old file whole, the
# master data as before, no new variable), never 1 with the whole effect of
# a command whose failure undoes it; replace makes every change either way.
# At one thread generate leaves its block loop at once (the test trace
# counts the blocks evaluated while the Break waited: at most one).  And a
# termination request (SIGTERM) during save or append ends the program the
# orderly way ("terminate" in the trace, never the watchdog's
# "terminate-now"), with the old file whole and no temporary file left.
#
# Each job loads the master data, says "ready" and runs the command under
# `capture noisily`; a first run without a signal measures the command, and
# each signal comes at a moment drawn within that length.  One that lands
# between the lines, before the command's own began, stops the do-file (or
# the program) there with nothing done: "early"; one that lands as the
# command's line is read, or after the command, stops it there too: "late".
#
# usage: command_signals.py NUVRA [N]  (N master observations)
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from signal_jobs import make_data, read_log, report, termination_faults, trace_lines

PROG = os.path.abspath(sys.argv[1])
N = int(sys.argv[2]) if len(sys.argv) > 2 else 600000
THREADS = [1, 16]
TRIALS = 3
OLD_OBS = 7
WRITTEN = ('f1.dta', 'o.csv')  # what the commands write

PREP = f'''\
set memory 400m
set obs {N}
generate long id = _n
generate double x = id
generate str12 s = "s" + string(mod(_n * 7919, 9973))
generate str60 pad = "p"
sort id
save master
outsheet using big.csv, comma
outsheet using ref.csv, comma
generate double e = 1
save u2
drop e s x pad
set obs {N + N // 10}
replace id = _n
generate double w = _n * 3
sort id
save u
drop _all
set obs {OLD_OBS}
generate long id = _n
generate double x = id
save f1
outsheet using o.csv, comma
'''

# name -> (command, checks); the checks display key=value words.
COMMANDS = {
    # Narrower than the records in memory, the records are gathered on the
    # pool.
    'save': ('save f1, replace', 'capture use f1, clear\ndisplay "n=" _N', 'drop pad'),
    'use': ('use master, clear', 'display "n=" _N\nquietly count if x != id\ndisplay "bad=" r(N)'),
    'append': ('append using u2',
               'display "n=" _N\ncapture confirm variable e\ndisplay "e=" _rc'),
    'merge': ('_merge id using u, update',
              'display "n=" _N\ncapture confirm variable _merge\ndisplay "m=" _rc\n'
              'capture confirm variable w\ndisplay "w=" _rc'),
    'insheet': ('insheet using big.csv, clear', 'display "n=" _N'),
    'outsheet': ('outsheet using o.csv, comma replace', ''),
    'generate': ('generate double y = x * 2',
                 'capture confirm variable y\nlocal y = _rc\ndisplay "y=`y\'"\n'
                 'if `y\' == 0 {\nquietly count if y != x * 2\ndisplay "bad=" r(N)\n}'),
    'replace': ('replace x = x + 1', 'quietly count if x != id + 1\ndisplay "bad=" r(N)'),
}


def job_do(cmd, checks, setup, plain=False):
    run = cmd if plain else f'capture noisily {cmd}\nlocal rc = _rc\ndisplay "rc=`rc\'"'
    return f'set memory 400m\nuse master, clear\n{setup}\ndisplay "ready"\n{run}\n{checks}\n'


def ends(lines):
    return [t for w, t in lines if w == 'command-end']


def values(log):
    out = {}
    for line in log.split('\n'):
        for word in line.split():
            if '=' in word:
                k, v = word.split('=', 1)
                out[k] = v
    return out


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


class Job:
    def __init__(self, base, work, name, threads, do):
        # The job before is checked: its folder goes.  The inputs are linked,
        # the files the commands write are copies.
        for old in os.listdir(work):
            if old not in ('base', 'env'):
                shutil.rmtree(os.path.join(work, old))
        self.d = os.path.join(work, name)
        os.makedirs(self.d)
        for f in os.listdir(base):
            if f in WRITTEN:
                shutil.copy(os.path.join(base, f), self.d)
            else:
                os.symlink(os.path.join(base, f), os.path.join(self.d, f))
        os.makedirs(os.path.join(self.d, 'tmp'))
        os.makedirs(os.path.join(self.d, 'prefs'))
        with open(os.path.join(self.d, 'j.do'), 'w') as f:
            f.write(do)
        self.trace = os.path.join(self.d, 'trace')
        env = dict(os.environ, NUVRA_THREADS=str(threads), NUVRA_PREFS_DIR=os.path.join(self.d, 'prefs'),
                   NUVRATMP=os.path.join(self.d, 'tmp'), NUVRA_TEST_TRACE=self.trace)
        self.p = subprocess.Popen([PROG, '-q', '-b', 'do', 'j.do'], cwd=self.d, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def wait_start(self, deadline, first):
        """The moment the command began (the end of the one before), or None."""
        while time.monotonic() < deadline and self.p.poll() is None:
            e = ends(trace_lines(self.trace))
            if len(e) >= first:
                return e[first - 1]
            time.sleep(0.0002)
        return None

    def log(self):
        return read_log(os.path.join(self.d, 'j.log'))

    def files(self):
        return sorted(f for f in os.listdir(self.d) if f not in ('tmp', 'prefs', 'trace'))


def main():
    failures, table = [], []
    rng = random.Random(138)
    with tempfile.TemporaryDirectory(prefix='nvcmdsig.') as work:
        base, env = os.path.join(work, 'base'), os.path.join(work, 'env')
        os.makedirs(base)
        os.makedirs(env)
        if not make_data(PROG, base, PREP, env):
            return 1
        old_f1, old_o, ref = (read(os.path.join(base, n)) for n in ('f1.dta', 'o.csv', 'ref.csv'))
        files_before = sorted(os.listdir(base))

        def check(name, what, job, got, threads):
            rc = got.get('rc')
            n = got.get('n')
            bad = []
            if rc not in ('0', '1'):
                bad.append(f'rc {rc}')
            elif what == 'save':
                if n != (str(N) if rc == '0' else str(OLD_OBS)):
                    bad.append(f'rc {rc} with f1.dta of {n} observations')
            elif what == 'use':
                if rc != '0' or n != str(N) or got.get('bad') != '0':
                    bad.append(f'rc {rc}, {n} observations, {got.get("bad")} wrong')
            elif what == 'append':
                want = (str(2 * N), '0') if rc == '0' else (str(N), '111')
                if (n, got.get('e')) != want:
                    bad.append(f'rc {rc} with {n} observations, e {got.get("e")}')
            elif what == 'merge':
                want = (str(N + N // 10), '0', '0') if rc == '0' else (str(N), '111', '111')
                if (n, got.get('m'), got.get('w')) != want:
                    bad.append(f'rc {rc} with {n} observations, _merge {got.get("m")}, w {got.get("w")}')
            elif what == 'insheet':
                # A Break leaves no data.
                if n != (str(N) if rc == '0' else '0'):
                    bad.append(f'rc {rc} with {n} observations')
            elif what == 'outsheet':
                now = read(os.path.join(job.d, 'o.csv'))
                if now != (ref if rc == '0' else old_o):
                    bad.append(f'rc {rc} with o.csv of {len(now or b"")} bytes')
            elif what == 'generate':
                if rc == '0' and (got.get('y') != '0' or got.get('bad') != '0'):
                    bad.append('rc 0 without the whole variable')
                if rc == '1' and got.get('y') != '111':
                    bad.append('rc 1 with the variable kept')
                if rc == '1' and threads == 1:
                    late = [w for w, _ in trace_lines(job.trace) if w.startswith('generate-late-blocks-')]
                    if not late or int(late[-1].rsplit('-', 1)[1]) > 1:
                        bad.append(f'the one-thread loop went on after the Break: {late}')
            elif what == 'replace':
                if got.get('bad') != '0':
                    bad.append(f'rc {rc} without every change made')
            if job.files() != sorted(files_before + ['j.do', 'j.log']):
                bad.append(f'the folder holds {job.files()}')
            if bad:
                failures.append(f'{name}: ' + ', '.join(bad) + '\n' + job.log()[-1500:])

        for threads in THREADS:
            for what, (cmd, checks, *setup) in COMMANDS.items():
                setup = setup[0] if setup else ''
                first = 3 + (1 if setup else 0)
                job = Job(base, work, f'plain-{what}-{threads}', threads, job_do(cmd, checks, setup))
                job.p.communicate(timeout=600)
                e = ends(trace_lines(job.trace))
                got = values(job.log())
                if job.p.returncode != 0 or len(e) < first + 1 or got.get('rc') != '0':
                    failures.append(f'{what} at {threads}: the run without a signal failed\n{job.log()}')
                    continue
                check(f'{what} at {threads}, no signal', what, job, got, threads)
                new_size = len(read(os.path.join(job.d, 'f1.dta')) or b'')
                length = e[first] - e[first - 1]

                def signalled(name, sig, do):
                    """The job run with sig at a moment within the command,
                    and its standard error; None when it never began."""
                    job = Job(base, work, name, threads, do)
                    at = job.wait_start(time.monotonic() + 300, first)
                    if at is None:
                        job.p.kill()
                        job.p.communicate()
                        failures.append(f'{name}: the command never began')
                        return None, None
                    target = at + int(rng.uniform(0, length * 0.9))
                    while time.monotonic_ns() < target:
                        pass
                    job.p.send_signal(sig)
                    _, err = job.p.communicate(timeout=600)
                    return job, err

                for trial in range(TRIALS):
                    job, err = signalled(f'{what}-{threads}-INT-{trial}', signal.SIGINT, job_do(cmd, checks, setup))
                    if job is None:
                        continue
                    name = os.path.basename(job.d)
                    got = values(job.log())
                    if job.p.returncode == 1 and not err and f'. capture noisily {cmd}\n' not in job.log():
                        # The Break came between the lines, before the
                        # command began (a loaded machine can hold the
                        # program there): the do-file stops with nothing
                        # done.
                        table.append((what, threads, 'INT', 'early'))
                        if '--Break--' not in job.log() or job.files() != sorted(files_before + ['j.do', 'j.log']):
                            failures.append(f'{name}: stopped before the command without a Break, or with '
                                            f'{job.files()}\n{job.log()}')
                        continue
                    after = job.log().split(f'. capture noisily {cmd}\n')
                    if job.p.returncode == 1 and not err and len(after) > 1 and '--Break--' in after[-1]:
                        # The Break came as the command's line was read, or
                        # once the command had ended (its code being kept or
                        # shown): it stopped the do-file there, before the
                        # checks (capture clears only a Break inside it).
                        table.append((what, threads, 'INT', 'late'))
                        continue
                    table.append((what, threads, 'INT', str(got.get('rc'))))
                    if job.p.returncode != 0 or err:
                        failures.append(f'{name}: status {job.p.returncode}, {err!r}\n{job.log()}')
                        continue
                    check(name, what, job, got, threads)
                # A termination request during save and append.
                if what not in ('save', 'append'):
                    continue
                for trial in range(TRIALS):
                    name = f'{what}-{threads}-TERM-{trial}'
                    job, err = signalled(name, signal.SIGTERM, job_do(cmd, '', setup, plain=True))
                    if job is None:
                        continue
                    words = [w for w, _ in trace_lines(job.trace)]
                    log = job.log()
                    # A save that had reached its last write completes (it
                    # has no Break): the program ends after it.
                    saved = 'file f1.dta saved' in log
                    done = len(ends(trace_lines(job.trace))) >= first + 1
                    # The request may come between the lines, before the
                    # command began: the program ends there the same way.
                    began = f'. {cmd}\n' in log
                    table.append((what, threads, 'TERM',
                                  'after' if done else 'whole' if saved else 'in' if began else 'early'))
                    if done and job.p.returncode == 0:
                        continue  # the job had ended before the signal
                    bad = termination_faults(job.p.returncode, words, err, os.path.join(job.d, 'tmp'))
                    if job.files() != sorted(files_before + ['j.do', 'j.log']):
                        bad.append(f'the folder holds {job.files()}')
                    f1 = read(os.path.join(job.d, 'f1.dta'))
                    if what == 'save' and saved and len(f1 or b'') != new_size:
                        bad.append('a save said done but f1.dta is not the new file')
                    if what == 'save' and not saved and f1 != old_f1:
                        bad.append('f1.dta is not the old file whole')
                    tail = 'file f1.dta saved' if saved else f'. {cmd}'
                    if not done and began and not log.rstrip('\n').endswith(tail):
                        bad.append('the log does not stop at the command line')
                    if bad:
                        failures.append(f'{name}: ' + ', '.join(bad) + '\n' + log[-800:])
    return report('command  threads signal outcome',
                  [f'{what:8} {threads:7} {sig:6} {outcome}' for what, threads, sig, outcome in sorted(table)], failures)


if __name__ == '__main__':
    sys.exit(main())
