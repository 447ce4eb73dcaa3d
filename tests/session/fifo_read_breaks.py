#!/usr/bin/env python3
# A Break while a text read waits on a fifo: the writer sends some bytes,
# then nothing until the run has taken a SIGINT there (it waits in the read,
# the fifo empty).  Each row is the reader, what was sent before the Break
# and, for `file read`, what the writer sends after the broken read: the
# command answers the Break, r(1), free and dictionary infile and infix keep
# every observation that came whole before it and never a part of one (no
# end-of-file note: the file did not end), and the next `file read` has the
# whole line, begun before the Break, one CR LF one line end.  A row
# without a signal is the end of the file, which keeps the part and says so.
#
# usage: fifo_read_breaks.py NUVRA [WORD]  (only the rows whose name has WORD)
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

from fcntl import ioctl
from termios import FIONREAD

PROG = os.path.abspath(sys.argv[1])
ONLY = sys.argv[2] if len(sys.argv) > 2 else ''

# What a job shows of its data: one line per observation.
SHOW = '''display "@rc=" _rc " N=" _N " k=" c(k)
forvalues i = 1/`=_N' {
  local row
  foreach v of varlist _all {
    local row `row' `=`v'[`i']'
  }
  display "@`row'"
}
'''

# The next lines of a handle after a broken read, each written to out.txt
# after its line end's name: the test shows each one's length, first and
# last three characters and line end.
READS = '''capture noisily file read h line
display "@rc=" _rc
file open g using go.txt, write text
file close g
file open o using out.txt, write text
forvalues j = 1/3 {
  file read h line
  file write o "`r(status)' " `"`line'"' _n
}
file close o
file close h
'''

FREE = 'capture noisily infile a b using feed.raw, clear\n' + SHOW
BYVAR = 'capture noisily infile a b c using feed.raw, byvariable(2) clear\n' + SHOW
INFIX = 'capture noisily infix a 1 b 3 using feed.raw, clear\n' + SHOW
INFIX2 = 'capture noisily infix 2 lines 1: a 1 2: b 1 using feed.raw, clear\n' + SHOW
DICT = 'capture noisily infile using f.dct, clear\n' + SHOW
DICT_FED = 'capture noisily infile using feed.raw, clear\n' + SHOW
INFIX_FED = 'capture noisily infix using feed.raw, clear\n' + SHOW
FILE = 'file open h using feed.raw, read text\n' + READS
DCT_TEXT = 'dictionary using feed.raw {\n  byte a\n  byte b\n}\n'

LONG = 'START' + 'x' * 595   # 600 bytes: over the handle's 512-byte buffer
LONGER = 'y' * 5000 + 'START'

# (name, do-file, sent before the Break, sent after it, Break?, lines)
CASES = [
    ('free infile, lines whole', FREE, '1 2\n3 4\n5 6\n', '', True,
     ['(3 observations read)', '@rc=1 N=3 k=2', '@1 2', '@3 4', '@5 6']),
    ('free infile, a field cut', FREE, '1 2\n3 4\n5', '', True,
     ['(2 observations read)', '@rc=1 N=2 k=2', '@1 2', '@3 4']),
    ('free infile, an observation cut', FREE, '1 2\n3 4\n5 ', '', True,
     ['(2 observations read)', '@rc=1 N=2 k=2', '@1 2', '@3 4']),
    ('free infile, nothing sent', FREE, '', '', True,
     ['(0 observations read)', '@rc=1 N=0 k=0']),
    ('free infile, the end of the file', FREE, '1 2\n3', '', False,
     ['(eof not at end of obs)', '(2 observations read)', '@rc=0 N=2 k=2', '@1 2', '@3 .']),
    ('byvariable, a variable cut', BYVAR, '1 2 3 4 5', '', True,
     ['(Break while c was read: it and the variables after it not kept)', '(2 observations read)',
      '@rc=1 N=2 k=2', '@1 3', '@2 4']),
    ('byvariable, the end of the file', BYVAR, '1 2 3 4 5', '', False,
     ['(eof not at end of obs)', '(2 observations read)', '@rc=0 N=2 k=3', '@1 3 5', '@2 4 .']),
    ('infix, lines whole', INFIX, '1 2\n3 4\n5 6\n', '', True,
     ['(3 observations read)', '@rc=1 N=3 k=2', '@1 2', '@3 4', '@5 6']),
    ('infix, a line cut', INFIX, '1 2\n3 4\n5', '', True,
     ['(2 observations read)', '@rc=1 N=2 k=2', '@1 2', '@3 4']),
    ('infix, an observation of two lines cut', INFIX2, '1\n2\n3\n', '', True,
     ['(1 observation read)', '@rc=1 N=1 k=2', '@1 2']),
    ('dictionary infile, lines whole', DICT, '1 2\n3 4\n5 6\n', '', True,
     ['(3 observations read)', '@rc=1 N=3 k=2', '@1 2', '@3 4', '@5 6']),
    ('dictionary infile, a line cut', DICT, '1 2\n3 4\n5', '', True,
     ['(2 observations read)', '@rc=1 N=2 k=2', '@1 2', '@3 4']),
    ('a dictionary cut', DICT_FED, 'dictionary {\n  byte a\n', '', True, ['@rc=1 N=0 k=0']),
    ('an infix dictionary cut', INFIX_FED, 'infix dictionary {\n  a 1\n', '', True, ['@rc=1 N=0 k=0']),
    ('file read, a short line', FILE, 'hel', 'lo\nnext\n', True,
     ['@rc=1', '@5 hel llo unix', '@4 nex ext unix', '@0   eof']),
    ('file read, a line over the buffer', FILE, LONG, 'END\n', True,
     ['@rc=1', '@603 STA END unix', '@0   eof', '@0   eof']),
    ('file read, 5,000 bytes first', FILE, LONGER, 'END\n', True,
     ['@rc=1', '@5008 yyy END unix', '@0   eof', '@0   eof']),
    ('file read, CR then LF', FILE, 'abc\r', '\ndef\n', True,
     ['@rc=1', '@3 abc abc win', '@3 def def unix', '@0   eof']),
    ('file read, CR over the buffer then LF', FILE, LONG + '\r', '\ndef\n', True,
     ['@rc=1', '@600 STA xxx win', '@3 def def unix', '@0   eof']),
]


def waiting(pid):
    try:
        with open(f'/proc/{pid}/wchan') as f:
            return 'pipe_read' in f.read()
    except OSError:
        return False


def run_case(work, do, first, rest, brk):
    feed = os.path.join(work, 'feed.raw')
    os.mkfifo(feed)
    with open(os.path.join(work, 'j.do'), 'w') as f:
        f.write(do)
    with open(os.path.join(work, 'f.dct'), 'w') as f:
        f.write(DCT_TEXT)
    for d in ('prefs', 'tmp'):
        os.makedirs(os.path.join(work, d))
    env = dict(os.environ, NUVRA_PREFS_DIR=os.path.join(work, 'prefs'), NUVRATMP=os.path.join(work, 'tmp'))
    p = subprocess.Popen([PROG, '-q', '-b', 'do', 'j.do'], cwd=work, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    problems = []

    def writer():
        try:
            fd = os.open(feed, os.O_WRONLY)
        except OSError as e:
            problems.append(f'the fifo could not be opened: {e}')
            return
        try:
            if first:
                os.write(fd, first.encode())
            if brk:
                # Once the run waits in the read with the fifo empty, and
                # still does a moment later, the Break.
                deadline = time.monotonic() + 30
                while time.monotonic() < deadline:
                    if p.poll() is not None:
                        break
                    if ioctl(fd, FIONREAD, b'\0\0\0\0') == b'\0\0\0\0' and waiting(p.pid):
                        time.sleep(0.2)
                        if waiting(p.pid):
                            break
                    time.sleep(0.02)
                else:
                    problems.append('the run never waited in the read')
                p.send_signal(signal.SIGINT)
                go = os.path.join(work, 'go.txt')
                while p.poll() is None and not os.path.exists(go):
                    time.sleep(0.02)
                if rest and os.path.exists(go):
                    os.write(fd, rest.encode())
        except BrokenPipeError:
            pass
        finally:
            os.close(fd)

    t = threading.Thread(target=writer)
    t.start()
    try:
        _, err = p.communicate(timeout=90)
    except subprocess.TimeoutExpired:
        p.kill()
        _, err = p.communicate()
        problems.append('the run did not end')
    t.join(timeout=30)
    if err:
        problems.append(f'standard error {err!r}')
    try:
        with open(os.path.join(work, 'j.log'), errors='replace') as f:
            log = f.read().replace('\r', '')
    except OSError:
        return None, problems + ['no log']
    # What the commands printed: the lines that are neither echoed
    # commands nor their continuations.
    shown = [l for l in log.split('\n') if l.startswith(('@', '(', '--Break--'))]
    try:
        with open(os.path.join(work, 'out.txt'), 'rb') as f:
            for line in f.read().decode(errors='replace').replace('\r\n', '\n').split('\n')[:-1]:
                status, text = line.split(' ', 1)
                shown.append(f'@{len(text)} {text[:3]} {text[-3:]} {status}')
    except FileNotFoundError:
        pass
    return shown, problems


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)
    failures = []
    for name, do, first, rest, brk, expected in CASES:
        if ONLY not in name:
            continue
        with tempfile.TemporaryDirectory(prefix='nvfifobrk.') as work:
            shown, problems = run_case(work, do, first, rest, brk)
        if shown is not None and shown != expected:
            problems.append('printed\n    ' + '\n    '.join(shown) + '\n  expected\n    ' + '\n    '.join(expected))
        print(f'{"ok  " if not problems else "FAIL"} {name}')
        for pr in problems:
            failures.append(f'{name}: {pr}')
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
