# What the signal tables (sort_signals.py, command_signals.py and the rest)
# share: the data a table starts from, the engine's test trace of a batch
# job, a job's log, and the closing report.
import os
import signal
import subprocess


def make_data(prog, folder, text, env_dir):
    """Runs the do-file text as prep.do in folder, with its settings and
    temporary files in env_dir; True when it ran to its end, else False
    after printing why."""
    with open(os.path.join(folder, 'prep.do'), 'w') as f:
        f.write(text)
    r = subprocess.run([prog, '-q', '-b', 'do', 'prep.do'], cwd=folder, stdin=subprocess.DEVNULL,
                       capture_output=True,
                       env=dict(os.environ, NUVRA_PREFS_DIR=env_dir, NUVRATMP=env_dir))
    if r.returncode == 0:
        return True
    print('the data could not be made')
    try:
        print(read_log(os.path.join(folder, 'prep.log')))
    except OSError:
        pass
    return False


def trace_lines(path):
    """The trace's (word, time) lines; none before the job writes it."""
    try:
        with open(path) as f:
            return [(w, int(t)) for w, t in (line.split() for line in f if line.endswith('\n'))]
    except FileNotFoundError:
        return []


def read_log(path):
    """A batch log, its line ends as LF."""
    with open(path, errors='replace') as f:
        return f.read().replace('\r', '')


def report(header, rows, failures):
    """Prints the table of outcomes and then every failure; the exit status."""
    print(header)
    for row in rows:
        print(row)
    for f in failures:
        print(f)
    return 1 if failures else 0


def termination_faults(returncode, words, err, tmp):
    """What is wrong with a job that a termination request was to end the
    orderly way: its exit status, the trace's words, its standard error
    and its temporary folder."""
    bad = []
    if returncode != -signal.SIGTERM:
        bad.append(f'exit status {returncode}, not by SIGTERM')
    if 'terminate-now' in words:
        bad.append("the watchdog's fallback ended the program")
    elif 'terminate' not in words:
        bad.append('the orderly ending did not run')
    if err:
        bad.append(f'standard error {err!r}')
    if os.listdir(tmp):
        bad.append('temporary files left')
    return bad


class BatchJob:
    """A batch job of prog running do (as j.do) in a fresh folder d, with its settings,
    temporary files and the engine's test trace (d/trace) there, at the
    thread count given; links are files linked into d first.  With fifo,
    a (name, text) pair, a writer sends the text into the fifo d/name and
    then holds it open with nothing more in it."""

    def __init__(self, prog, d, threads, do, links=(), fifo=None):
        self.d = d
        os.makedirs(os.path.join(d, 'tmp'))
        os.makedirs(os.path.join(d, 'prefs'))
        for path in links:
            os.symlink(path, os.path.join(d, os.path.basename(path)))
        with open(os.path.join(d, 'j.do'), 'w') as f:
            f.write(do)
        self.writer = None
        if fifo:
            name, text = fifo
            os.mkfifo(os.path.join(d, name))
            self.writer = subprocess.Popen(['sh', '-c', 'exec 3>"$1"; printf "%s" "$2" >&3; exec sleep 120', 'sh',
                                            name, text], cwd=d, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.trace = os.path.join(d, 'trace')
        env = dict(os.environ, NUVRA_THREADS=str(threads), NUVRA_PREFS_DIR=os.path.join(d, 'prefs'),
                   NUVRATMP=os.path.join(d, 'tmp'), NUVRA_TEST_TRACE=self.trace)
        self.p = subprocess.Popen([prog, '-q', '-b', 'do', 'j.do'], cwd=d, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def log(self):
        try:
            return read_log(os.path.join(self.d, 'j.log'))
        except FileNotFoundError:
            return ''

    def blocked_in_read(self):
        """Whether the job waits in a read of a pipe or fifo."""
        try:
            with open(f'/proc/{self.p.pid}/wchan') as f:
                return f.read().strip().endswith('pipe_read')
        except OSError:
            return False

    def done(self):
        """Ends the fifo's writer, if any."""
        if self.writer:
            self.writer.kill()
            self.writer.wait()
