# What the signal tables (sort_signals.py, command_signals.py) share: the
# engine's test trace of a batch job, a job's log, and the closing report.
import os
import signal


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
