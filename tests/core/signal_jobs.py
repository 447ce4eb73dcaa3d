# What the signal tables (sort_signals.py, command_signals.py) share: the
# engine's test trace of a batch job, a job's log, and the closing report.
import os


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
