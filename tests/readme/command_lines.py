#!/usr/bin/env python3
# Checks every command line the README shows outside its first session: each
# line of an indented code block and each code span holding a blank must have
# a case below, and each case's text must stand in the README, so that README
# and cases cannot drift apart.  A case runs its command and checks the first
# line the command prints, its return code and the files it writes.
#
# usage: command_lines.py NUVRA WNUVRA|none README.md
import os
import re
import subprocess
import sys
import tempfile


def case(text, where, run=None, first='', rc=0, setup='none', before=(), also=(), writes=(),
         env=None, why='', plain=False):
    """text: the README's own words; where: do (a line of a batch do-file),
    console (typed at the console), sh (a shell line from the source tree's
    root) or none (not run: why says why); run: what is run when it differs
    from text; first: the first line printed ('' for nothing); plain: runs only
    in the optimised build (an address-space limit cannot hold a sanitizer's
    shadow memory)."""
    return dict(text=text, where=where, run=run or text, first=first, rc=rc, setup=setup,
                before=list(before), also=list(also), writes=list(writes), env=env or {},
                why=why, plain=plain)


ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
# survival's pbc as R has it: time, age, bili, albumin and d = status == 2.
PBC = os.path.join(ROOT, 'tests', 'readme', 'pbc.csv')
SANITIZED = bool(os.environ.get('ASAN_OPTIONS') or os.environ.get('TSAN_OPTIONS'))
UNREC = 'they answer "unrecognized command" too'
ADO = 'answer "unrecognized command" (r(199))'
SAME = 'Results, output and files are the same at every thread count.'
SAME_RUN = ('for n in 1 7; do mkdir t$n && cp first.do t$n/ && (cd t$n && NUVRA_THREADS=$n '
            'build/nuvra -b do first.do) || exit 9; done; for f in first.log first.csv first.png; '
            'do cmp t1/$f t7/$f || exit 8; done')

# The first session's data with the variables the README's second table adds.
MORE_LINES = ['generate y2 = y + invnorm(uniform())', 'generate x2 = invnorm(uniform())',
        'generate x3 = x2 + invnorm(uniform())', 'generate t = -ln(uniform())',
        'generate d = uniform() < 0.7']
MORE = MORE_LINES

# The README's merge example on the first session's data, and the first
# lines its commands print.
MERGE_LINES = ['generate id = _n', 'sort id', 'save right, replace', 'keep id y',
               '_merge id using right', 'sort g', 'by g: summarize y']
MERGE_FIRST = {'save right, replace': '(note: file right.dta not found)',
               '_merge id using right': '(label grp already defined)',
               'by g: summarize y': '-' * 79}


def ROUND_TRIP(fmt):
    """A thousand random doubles written in fmt and read back as doubles,
    beside the same draws made again."""
    draw = 'generate double %s = (uniform() - 0.5) * 10^(8*uniform() - 4)'
    return ['set obs 1000', 'set seed 7', draw % 'x', 'format x ' + fmt,
            'outsheet x using rt.csv, comma', 'insheet using rt.csv, clear double',
            'set seed 7', draw % 'x0']


# A comma file of 2 million rows of 8 decimals, written from one row.
BIG_CSV = ("python3 -c \"f = open('big.csv', 'w'); "
           "f.write(','.join('c%d' % i for i in range(1, 9)) + '\\n'); "
           "f.write(('12.5,-3.25,7.125,0.5,-81.75,6.5,44.25,-0.75' + '\\n') * 2000000)\" && ")

CASES = [
    case('make run', 'none', why='builds the tree that runs these cases'),
    case('make test', 'none', why='builds the tree and runs these cases'),
    case('make bench', 'none', why='builds and runs the benchmarks'),
    case('apt-get install r-base-core r-cran-data.table', 'none',
         why='installs system packages; the speed cases below run with R or without it'),
    # The speed comparison, on a few observations and one run, with the
    # program under test in place of the benchmark build.
    case('bench/rcompare/run.sh 1000000 5', 'sh', first='N=2000; one thread each; {nproc} processors',
         run='bench/rcompare/run.sh 2000 1 build/nuvra'),
    case('bench/rcompare/run.sh --threads 10000000 3', 'sh',
         first='N=2000; Nuvra at its default thread count, data.table on every processor; '
               '{nproc} processors',
         run='bench/rcompare/run.sh --threads 2000 1 build/nuvra'),
    # Batch mode: the log's name and folder, nothing on the terminal, the exit status.
    case('build/nuvra -b do first.do', 'sh', setup='first', writes=['first.log']),
    case('build/nuvra -b do side/my.analysis.do', 'sh', setup='first', writes=['my.log'],
         run='mkdir side && cp first.do side/my.analysis.do && '
             'build/nuvra -b do side/my.analysis.do && test ! -e side/my.log'),
    case('1 when it stopped at an error', 'sh', rc=1,
         run="printf 'set obs 1\\nnosuchcommand\\n' > bad.do && build/nuvra -b do bad.do",
         writes=['bad.log']),
    case('NUVRA_THREADS=1 build/nuvra -b do first.do', 'sh', setup='first', writes=['first.log']),
    case('(NUVRA_THREADS=abc is not a whole number from 0 to 1024; N threads used)', 'sh',
         setup='first', first='(NUVRA_THREADS=abc is not a whole number from 0 to 1024; '
         '{nproc} threads used)',
         run="NUVRA_THREADS=abc build/nuvra -b do first.do && tr -d '\\r' < first.log | "
             "grep -F NUVRA_THREADS"),
    case(SAME, 'sh', setup='first', run=SAME_RUN),
    case('set processors 2', 'do', rc=198, first='-set processors- allowed only with Nuvra/Grid',
         env={'NUVRA_THREADS': '16'}),
    case('c(processors)', 'do', run='display c(processors) " " c(processors_max)', first='1 1',
         env={'NUVRA_THREADS': '16'}),
    # The built-ins to type, and the commands that have none.
    case('describe using', 'do', setup='first', run='describe using first', rc=199,
         first='unrecognized command:  describe'),
    case('_describe using FILE', 'do', setup='first', run='_describe using first',
         first='Contains data'),
    case('version 7', 'do', setup='first', before=['version 7'], run='graph y x'),
] + [case(UNREC, 'do', run=c, rc=199, first='unrecognized command:  ' + c)
     for c in ('ttest', 'egen', 'recode', 'destring', 'tabstat', 'table', 'histogram', 'scatter',
               'collapse', 'reshape', 'xi', 'help')] + [
    case(ADO, 'do', run=c, rc=199, first='unrecognized command:  ' + c)
    for c in ('regress', 'logit', 'probit', 'mlogit', 'ologit', 'oprobit', 'tobit', 'cnreg',
              'describe', 'merge', 'estimates', 'predict', 'clear', 'ml', 'notes')] + [
    # The internal commands' examples, on the first session's data with more variables.
    case('cox t x, dead(d)', 'do', setup='more', first='Iteration 0:   log likelihood = -616.82809'),
    case('_test x = x2', 'do', setup='more', before=['quietly _regress y x x2'],
         first='( 1)  x - x2 = 0'),
    case('expand 2 in 1/3', 'do', setup='first', first='(3 observations created)'),
    case('_cluster x y if _n <= 200, L2 kmeans(3) generate(grp) means', 'do', setup='first',
         before=['expand 2 in 1/3']),
    case('tabulate grp', 'do', setup='first',
         before=['expand 2 in 1/3', '_cluster x y if _n <= 200, L2 kmeans(3) generate(grp) means'],
         first='grp |      Freq.     Percent        Cum.'),
    case('the last k observations are used as cluster centers', 'do', setup='first', rc=198,
         before=['expand 2 in 1/3'], run='_cluster x y, L2 kmeans(3) generate(grp) means',
         first='the last k observations are used as cluster centers',
         also=['and may not be selected for clustering']),
    case('the last k observations are used as cluster centers', 'do', setup='first', rc=198,
         before=['expand 2 in 1/3'], run='_cluster x y in 1/200, L2 kmeans(3) generate(grp) means',
         first='the last k observations are used as cluster centers'),
    case('factor_cmd8 x x2 x3, pcf', 'do', setup='more', first='(obs=200)'),
    case('manova y y2 = g', 'do', setup='more', first='Number of obs =     200'),
    case('anova y g', 'do', setup='more', first='Number of obs =     200     R-squared     =  0.3133'),
    # The lines that add the examples' variables, each after the ones before it.
] + [case(line, 'do', setup='first', before=MORE_LINES[:i])
     for i, line in enumerate(MORE_LINES)] + [
    case('_regress y x x2', 'do', setup='more',
         first='Source |       SS       df       MS              Number of obs =     200'),
    case('drop in 201/l', 'do', setup='more',
         before=['expand 2 in 1/3', '_cluster x y if _n <= 200, L2 kmeans(3) generate(grp) means'],
         first='(3 observations deleted)'),
    case('without one it says only "invalid syntax", r(198)', 'do', setup='first', rc=198,
         before=['expand 2 in 1/3'], run='_cluster x y if _n <= 200, kmeans(3) generate(grp) means',
         first='invalid syntax'),
    # The estimators' conventions: a 1/2 status makes every observation a
    # failure, the recoding, a string variable, the tighter tolerances.
    case('cox ..., dead(d)', 'do', setup='more', run='display reldif(e(ll), scalar(ll1))',
         before=['generate status = 1 + d', 'generate one = 1', 'quietly cox t x, dead(one)',
                 'scalar ll1 = e(ll)', 'quietly cox t x, dead(status)'], first='0'),
    case('generate byte d = status == 2', 'do', setup='more',
         before=['generate status = 1 + d', 'drop d']),
    case('says "no observations", r(2000)', 'do', rc=2000, first='no observations',
         before=['set obs 3', 'generate s = "NA"', 'generate y = _n'], run='_regress y s'),
    case('says "no observations", r(2000)', 'do', rc=2000, first='no observations',
         before=['set obs 3', 'generate s = "NA"', 'generate y = _n'], run='cox y s, dead(y)'),
    case('tolerance(1e-10) ltolerance(1e-12)', 'do', setup='first',
         run='_probit hi x, tolerance(1e-10) ltolerance(1e-12)',
         first='Iteration 0:   log likelihood = -131.24817',
         also=['Iteration 4:   log likelihood = -125.34703']),
    # An error in a Tovi block: alone the do-file goes on; with the colon it stops.
    case('and the status can still be 0', 'sh', first='r(3499);',
         run="printf 'tovi\\ny = nosuch + 1\\nend\\ndisplay 7\\n' > tb.do && "
             "build/nuvra -b do tb.do && tr -d '\\r' < tb.log | grep -x -e 'r(3499);' -e 7"),
    case('tovi: ...', 'sh', rc=1, writes=['tc.log'],
         run="printf 'tovi: y = nosuch + 1\\ndisplay 7\\n' > tc.do && build/nuvra -b do tc.do"),
    case('A block opened with `tovi:` (with the colon)', 'sh', rc=1, writes=['td.log'],
         run="printf 'tovi:\\ny = nosuch + 1\\nend\\ndisplay 7\\n' > td.do && "
             "build/nuvra -b do td.do"),
    # The digits that outsheet writes and insheet reads back.
    case('format x %24.17g', 'do', run='count if x != x0', first='0', before=ROUND_TRIP('%24.17g')),
    case('`%21.16g` is not enough', 'do', run='count if x != x0', first='483',
         before=ROUND_TRIP('%21.16g')),
    case('a double\'s default `%10.0g` gives 8 significant digits', 'sh', first='-2.8962224',
         run="printf 'set obs 1\\ngenerate double x = -2.89622243632694\\n"
             "outsheet using o.csv, comma\\n' > o.do && build/nuvra -b do o.do && "
             "tr -d '\\r' < o.csv | tail -1"),
    # Sizing the memory for a large file: 2 million rows of 8 decimals.
    case('build/nuvra -m70', 'sh', first='2000000',
         run=BIG_CSV + "printf 'insheet using big.csv\\ndisplay _N\\n' > r.do && "
             "build/nuvra -m70 -b do r.do && tr -d '\\r' < r.log | grep -x 2000000"),
    case('at the default 1 MB `insheet` stops at line 29,127', 'sh', rc=1,
         first='error in line 29127 of file',
         run=BIG_CSV + "printf 'insheet using big.csv\\n' > r.do; build/nuvra -b do r.do; s=$?; "
             "tr -d '\\r' < r.log | grep -x 'error in line 29127 of file'; exit $s"),
    case('insheet ..., double', 'sh', first='2000000',
         run=BIG_CSV + "printf 'insheet using big.csv, double\\ndisplay _N\\n' > r.do && "
             "build/nuvra -m130 -b do r.do && tr -d '\\r' < r.log | grep -x 2000000"),
    # What the messages of the missing library refer to.
    case('chelp TOPIC', 'console', run='chelp contents', first='help for contents not found',
         also=['try help contents or search contents']),
    case('(type -clear tovi- to clear Tovi)', 'do', before=['tovi: A = 1'], run='set memory 200m',
         rc=4, first='no; Tovi has not been cleared', also=['(type -clear tovi- to clear Tovi)']),
    # Help at the console and in batch mode.
    case('chelp regress', 'console', first='help for regress not found'),
    case('man regress', 'console', first='help for regress not found'),
    case('view regress', 'console'),
    case('as `view` of any file does there', 'console', setup='first', run='view first.do'),
    case('type FILE', 'console', setup='first', run='type first.do', first='set obs 200'),
    case('search regress', 'console', first='Keyword search', also=['(end of search)']),
    case('request ignored because of batch mode', 'do', run='chelp regress',
         first='request ignored because of batch mode'),
    case('request ignored because of batch mode', 'console', run='edit',
         first='request ignored because of batch mode'),
    case('request ignored because of batch mode', 'console', run='browse',
         first='request ignored because of batch mode'),
    # Emptying and replacing the data.
    case('drop _all', 'do', setup='first'),
    case('use FILE, clear', 'do', setup='first', run='use first, clear'),
    case('insheet using FILE, clear', 'do', setup='first', run='insheet using first.csv, clear',
         first='(4 vars, 200 obs)'),
    case('exit, clear', 'sh', first='0',
         run="printf 'set obs 5\\nexit, clear\\ndisplay 7\\n' | build/nuvra -q > out.txt; "
             "s=$?; grep -cx 7 out.txt; exit $s"),
    # Memory.
    case('build/nuvra -m200', 'sh', run='build/nuvra -m200 </dev/null',
         first='Nuvra 10.0   Statistics and data analysis',
         also=['1.  (/m# option or -set memory-) 200.00 MB allocated to data']),
    case('Invalid option in File-Properties', 'sh', setup='first', rc=1,
         run='build/nuvra -m4096 -b do first.do', first='Invalid option in File-Properties'),
    case('set memory 200m', 'do', before=['drop _all'], first='(204800k)'),
    case('set memory 200m, permanently', 'sh',
         run="printf 'set memory 200m, permanently\\n' > p.do && build/nuvra -b do p.do && "
             "printf 'display 1\\n' > q.do && build/nuvra -b do q.do && "
             "grep -o '200.00 MB allocated to data' q.log", first='200.00 MB allocated to data'),
    case('set memory', 'do', before=['tovi: A = 1'], run='set memory 200m', rc=4,
         first='no; Tovi has not been cleared'),
    case('tovi_clear', 'do', before=['tovi: A = 1', 'tovi_clear'], run='set memory 200m',
         first='(204800k)'),
    # Files.
    case('translate @Graph x.png', 'do', setup='first', before=['graph7 y x'],
         first='(file x.png written in PNG format)', writes=['x.png']),
    case('translate g.gph g.eps', 'do', setup='first', before=['graph7 y x, saving(g)'],
         first='(file g.eps written in EPS format)', writes=['g.eps']),
    case('generate z = real(s)', 'do',
         before=['set obs 2', 'generate s = "NA" in 1', 'replace s = "2" in 2',
                 'generate x = _n', 'outsheet s x using na.csv, comma', 'drop _all', 'insheet using na.csv'],
         first='(1 missing value generated)'),
    case('The first session that ends without one writes it whole, batch runs included', 'sh',
         setup='first',
         run="build/nuvra -b do first.do && grep -x -e '\\[gprinter\\]' -e '\\[trlog2ps\\]' "
             "prefs/Nuvra10.ini", first='[gprinter]', also=['[trlog2ps]']),
    # A session that changes no setting leaves the file (its inode and bytes)
    # as it was; one that sets a preference rewrites it.
    case('a session that changed none leaves the file as it was', 'sh', first='same',
         run="printf 'display 1\\n' > a.do && printf 'set update_query off\\n' > b.do && "
             "build/nuvra -b do a.do && i=$(stat -c %i prefs/Nuvra10.ini) && "
             "cp prefs/Nuvra10.ini keep.ini && build/nuvra -b do a.do && "
             "test $(stat -c %i prefs/Nuvra10.ini) = $i && cmp -s keep.ini prefs/Nuvra10.ini && "
             "echo same && build/nuvra -b do b.do && test $(stat -c %i prefs/Nuvra10.ini) != $i"),
    case('set update_query off', 'do', first='(set update_query preference recorded)'),
    # The language's rule for Tovi inside a program.
    case('tovi: B = 2', 'do', before=['program define p1', 'tovi: B = 2', 'tovi: B', 'end'],
         run='p1', first='2'),
    # The windowed program.
    case('without a display it says to use `nuvra`', 'sh', rc=1,
         run='env -u DISPLAY -u WAYLAND_DISPLAY build/wnuvra',
         first='wnuvra: no display; use nuvra at a terminal'),
    case('build/wnuvra -Regserver', 'sh', run='xvfb-run -a build/wnuvra -Regserver',
         writes=['xdg/dbus-1/services/org.nuvra.NuvraOLEApp.service']),
    # The merge example: both sides sorted by the key, the result unsorted.
] + [case(line, 'do', setup='first', before=MERGE_LINES[:i], first=MERGE_FIRST.get(line, ''))
     for i, line in enumerate(MERGE_LINES)] + [
    case('says "not sorted", r(5)', 'do', setup='first', before=MERGE_LINES[:5],
         run='by g: summarize y', rc=5, first='not sorted'),
    # Batch mode's one exception: a refused switch, no log, an old log kept.
    case('build/nuvra -m4096 -b do first.do', 'sh', setup='first', rc=1,
         first='Invalid option in File-Properties',
         run='build/nuvra -m4096 -b do first.do; s=$?; test ! -e first.log || exit 7; exit $s'),
    case('so an earlier `first.log` stays as it was', 'sh', setup='first', rc=1,
         first='Invalid option in File-Properties',
         run="echo old > first.log; build/nuvra -m4096 -b do first.do; s=$?; "
             "grep -qx old first.log || exit 7; exit $s"),
    # What to type for the hints of the space messages.
    case('drop x2 x3', 'do', setup='more'),
    case('drop if y > 3', 'do', setup='first', first='(159 observations deleted)'),
    case('a dataset holds at most 2,047 variables', 'do', rc=900,
         before=['set obs 1', 'forvalues i = 1/2047 {', 'quietly generate byte v`i\' = 1', '}'],
         run='generate byte w = 1', first='no room to add more variables'),
    case('set maxvar', 'do', run='set maxvar 3000', rc=198,
         first='-set maxvar- allowed only with Nuvra/Wide or Nuvra/Grid'),
    case('set matsize 800', 'do'),
    # Text columns: factors and dates.
    case('the default name, `v2` for the second column, with the header text as the variable\'s label',
         'do', run='display "`: variable label v2\'"', first='long',
         before=['file open f using q.csv, write text replace', 'file write f "lat,long" _n "1,2" _n',
                 'file close f', 'insheet using q.csv']),
    case('encode supp, generate(supp_n)', 'do',
         before=['set obs 4', 'generate str2 supp = cond(mod(_n, 2), "OJ", "VC")']),
    case('encode supp, generate(supp_n)', 'do', run='_regress len supp_n', first='Source |       SS       df       MS              Number of obs =       4',
         before=['set obs 4', 'generate str2 supp = cond(mod(_n, 2), "OJ", "VC")',
                 'generate len = _n', 'encode supp, generate(supp_n)']),
    case('generate when = date(day, "YMD")', 'do',
         before=['set obs 1', 'generate str10 day = "2024-03-15"']),
    case('format when %d', 'do',
         before=['set obs 1', 'generate str10 day = "2024-03-15"',
                 'generate when = date(day, "YMD")']),
    case('a `%d` format shows the daily date it gives', 'do', run='list when', first='+-----------+',
         also=['1. | 15mar2024 |'],
         before=['set obs 1', 'generate str10 day = "2024-03-15"',
                 'generate when = date(day, "YMD")', 'format when %d']),
    case('a lower-case "ymd" gives missing values', 'do', run='display date("2024-03-15", "ymd")',
         first='.'),
    case('("DM20Y")', 'do', run='display %d date("15/03/24", "DM20Y")', first='15mar2024'),
    case('ereturn post', 'none', why='names a command of the matrices row'),
    case('matrix dissimilarity', 'none', why='names a command of the multivariate row'),
    case('window menu', 'none', why='names a command of the windows row'),
    case('set haverdll', 'none', why='names a setting that takes a library of your own'),
    case('ulimit -v', 'none', why='an address-space limit cannot run under the sanitizers, whose '
         'shadow memory reserves terabytes; e2e/core/pool_memory_limits runs the pooled '
         'kernels under such limits in the optimised build'),
]


# R's trees, as R writes it (girth, height, volume).
TREES = ('8.3,70,10.3 8.6,65,10.3 8.8,63,10.2 10.5,72,16.4 10.7,81,18.8 10.8,83,19.7 11,66,15.6 '
         '11,75,18.2 11.1,80,22.6 11.2,75,19.9 11.3,79,24.2 11.4,76,21 11.4,76,21.4 11.7,69,21.3 '
         '12,75,19.1 12.9,74,22.2 12.9,85,33.8 13.3,86,27.4 13.7,71,25.7 13.8,64,24.9 14,78,34.5 '
         '14.2,80,31.7 14.5,74,36.3 16,72,38.3 16.3,77,42.6 17.3,81,55.4 17.5,82,55.7 17.9,80,58.3 '
         '18,80,51.5 18,80,51 20.6,87,77').split()


def WRITE(name, lines):
    """Do-file lines that write a text file of the given lines."""
    body = ' '.join('"%s" _n' % line for line in lines)
    return ['file open f using %s, write text replace' % name, 'file write f ' + body,
            'file close f']


def TREES_FIT(double):
    t = ' double' if double else ''
    return WRITE('trees.csv', ['Girth,Height,Volume'] + TREES) + [
        'insheet using trees.csv' + (', double' if double else '')] + [
        'generate%s l%s = ln(%s)' % (t, v[0], v) for v in ('girth', 'height', 'volume')] + [
        'quietly _regress lv lg lh']


CO2_LINES = ['Plant,Type,conc,uptake', 'Qn1,Quebec,95,16', 'Qn1,Quebec,175,30.4',
             'Qn2,Quebec,95,13.6', 'Qn2,Quebec,175,27.3', 'Mc1,Mississippi,95,10.6',
             'Mc1,Mississippi,175,19.2']
CO2 = WRITE('co2.csv', CO2_LINES) + ['insheet using co2.csv']
DATES = WRITE('dates.csv', ['day,d2', '2024-03-15,2024-01-01', '2024-03-16,2024-01-02'])
FIVE = ['set obs 5', 'generate x = _n']
# R's women, and an outcome that x separates but at x == 10.
WOMEN = ['set obs 15', 'generate height = 57 + _n',
         'generate weight = real(word("115 117 120 123 126 129 132 135 139 142 146 150 154 159 '
         '164", _n))', 'generate byte d = 1', 'quietly cox weight height, dead(d)']
SEPARATED = ['set obs 20', 'generate x = _n', 'generate y = _n > 10', 'replace x = 10 in 11']
TREE_VARS = ['set obs 30', 'set seed 3', 'generate x = uniform()', 'generate y = uniform()']

CASES += [
    # Names from headers, and a file of text columns only.
    case('_regress uptake conc, cluster(Plant)', 'do', before=CO2, rc=198,
         first='variable Plant not found', also=['option cluster() incorrectly specified']),
    case('_regress uptake conc, cluster(plant)', 'do', before=CO2,
         first='Linear regression' + ' ' * 38 + 'Number of obs =       6'),
    case("ph.ecog` of survival's `lung` as `phecog", 'do',
         before=WRITE('l.csv', ['inst,ph.ecog', '3,1', '5,0']) + ['insheet using l.csv'],
         run='display "`: variable label phecog\'"', first='ph.ecog'),
    case('v1 v2', 'do', before=DATES + ['insheet using dates.csv'],
         run='display v1[1] " " v2[1] " " _N', first='day d2 3'),
    case('insheet using FILE, names', 'do', before=DATES, run='insheet using dates.csv, names',
         first='(2 vars, 2 obs)'),
    # Replacing the data from a file that cannot be read.
    case('use nosuch, clear', 'do', before=FIVE, rc=601, first='file nosuch.dta not found'),
    case('and keeps the data in memory', 'do', before=FIVE + ['capture use nosuch, clear'],
         run='display _N " " c(k)', first='5 1'),
    case('insheet using nosuch.csv, clear', 'do', before=FIVE, rc=601,
         first='file nosuch.csv not found'),
    case('with no data in memory', 'do', before=FIVE + ['capture insheet using nosuch.csv, clear'],
         run='display _N " " c(k)', first='0 0'),
    case('with no data in memory', 'do', before=FIVE + ['capture infile x using nosuch.raw, clear'],
         run='display _N " " c(k)', first='0 0'),
    case('confirm file nosuch.csv', 'do', before=FIVE + ['capture confirm file nosuch.csv'],
         run='display _rc " " _N " " c(k)', first='601 5 1'),
    case('with its full path', 'do', before=FIVE, rc=601, run='confirm file nosuch.csv',
         first='file %s/nosuch.csv not found' % '{work}'),
    # Floats by default: trees' intercept.
    case('generate lv = ln(volume)', 'do', before=TREES_FIT(False)[:-4],
         run='generate lv = ln(volume)'),
    case('-6.631619 after', 'do', before=TREES_FIT(False),
         run='display %9.6f _b[_cons]', first='-6.631619'),
    case('generate double lv = ln(volume)', 'do', before=TREES_FIT(True)[:-4],
         run='generate double lv = ln(volume)'),
    case("R's -6.631617 after", 'do', before=TREES_FIT(True),
         run='display %9.6f _b[_cons]', first='-6.631617'),
    case('generate double', 'do', run='generate double z = 1/3', before=['set obs 1']),
    # The limits of tabulate and of the cluster commands.
    case('tabulate g, summarize(y)', 'do', rc=134, first='too many values',
         before=['set obs 2000', 'generate g = mod(_n, 1000)', 'generate y = _n']),
    case('375 cells with `summarize()`', 'do', run='tabulate g, summarize(y)',
         before=['set obs 2000', 'generate g = mod(_n, 375)', 'generate y = _n'],
         first='|            Summary of y'),
    case('at most 3,000 values one-way', 'do', run='tabulate g', rc=134, first='too many values',
         before=['set obs 3001', 'generate g = _n']),
    case('300 rows by 20 columns', 'do', run='tabulate a b', rc=134, first='too many values',
         before=['set obs 6000', 'generate a = mod(_n, 300)', 'generate b = mod(_n, 21)']),
    case('one of means or medians is required', 'do', before=TREE_VARS, rc=198,
         run='_cluster x y, L2 kmeans(3) generate(grp)', first='one of means or medians is required'),
    case('idvar() ordvar() hgtvar() phtvar()', 'do', before=TREE_VARS,
         run='_cluster x y, L2 average idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)'),
    case('idvar() ordvar() hgtvar() pivar() lamvar()', 'do', before=TREE_VARS,
         run='_cluster x y, L2 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)'),
    case('idvar() option required', 'do', before=TREE_VARS, rc=198, run='_cluster x y, L2 wards',
         first='idvar() option required'),
    # The speed text's sort on a string key, on a few observations.
    case('sort s x', 'do', run='sort s x',
         before=['set obs 1000', 'set seed 5', 'generate str8 s = "s" + string(int(100000*uniform()), "%07.0f")',
                 'generate double x = uniform()']),
    case('if _n <= 200', 'none', why='the condition of the kmeans example, which runs as a case'),
    # Batch mode's second exception: start-up memory the system refuses.
    case('ulimit -v 1500000', 'none', why='the limit of the next case, which runs under it'),
    case('build/nuvra -m2000 -b do first.do', 'sh', setup='first', plain=True,
         first='Could not initialize using set memory', also=['Trying again using defaults.'],
         run="(ulimit -v 1500000; build/nuvra -m2000 -b do first.do) && "
             "grep -q 'set memory  1M  *. set memory  2000M' first.log"),
    # Ties in cox: Breslow's by default, Efron's on request, on pbc.
    case('cox time age bili albumin, dead(d)', 'do',
         before=['insheet using %s, double' % PBC, 'quietly cox time age bili albumin, dead(d)'],
         run='display %9.7f _b[age] " " %9.7f _se[age] " " e(ties)', first='0.0397983 0.0081457 breslow'),
    case('cox ..., efron', 'do',
         before=['insheet using %s, double' % PBC, 'quietly cox time age bili albumin, dead(d) efron'],
         run='display %9.7f _b[age] " " %9.7f _se[age]', first='0.0398050 0.0081459'),
    case('coxph(..., ties = "breslow")', 'none', why="R's option, run in R"),
    # A fit that does not converge: a monotone likelihood in cox, separation.
    case('cox weight height, dead(d)', 'do', before=WOMEN, run='cox',
         first='Cox regression -- no ties',
         also=['convergence not achieved                          Number of obs   =         15',
               '(estimated coefficients questionable)             LR chi2(1)      =      55.80',
               'Log likelihood = -9.379e-20                       Pseudo R2       =     1.0000',
               'height |  -46.45232          .        .       .            .           .']),
    case('outcome = x > 10 predicts data perfectly', 'do', rc=2000,
         before=SEPARATED + ['generate z = mod(_n*7, 5)'], run='_logit y x z',
         first='note: outcome = x > 10 predicts data perfectly except for',
         also=['outcome = z > 0 predicts data perfectly']),
    case('x dropped and 18 obs not used', 'do', before=SEPARATED, run='_probit y x',
         first='note: outcome = x > 10 predicts data perfectly except for',
         also=['x dropped and 18 obs not used']),
    case('no warning; read such a table', 'do', before=SEPARATED + [
        'generate k = 1 + (_n > 7) + (_n > 14)', 'generate x2 = _n', 'replace x2 = 7 in 8',
        'replace x2 = 14 in 15', 'generate z = mod(_n*7, 5)', 'quietly _mlogit k x2 z'],
         run='display %5.3f e(ll) " " %5.2f [3]_b[x2] " " [3]_se[x2]', first='-0.000 93.06 0'),
    # restore, not: the data kept, still marked changed.
    case('replace x = 99 in 1', 'do', before=FIVE + ['save l1a', 'preserve'],
         first='(1 real change made)'),
    case('restore, not', 'do', before=FIVE + ['save l1a', 'preserve', 'replace x = 99 in 1',
                                             'restore, not'],
         run='display c(changed) " " x[1]', first='1 99'),
    case('"no; data in memory would be lost", r(4)', 'do', rc=4,
         before=FIVE + ['save l1a', 'save l1b', 'use l1a, clear', 'preserve',
                        'replace x = 99 in 1', 'restore, not'],
         run='use l1b', first='no; data in memory would be lost'),
    # The settings a console session changes: its own row only.
    case('set more off, permanently', 'sh', first='same but more',
         run="printf 'display 5\\n' | build/nuvra -q >/dev/null && "
             "printf '[Window]\nNuvraWin=211,117,977,665\n' >> prefs/Nuvra10.ini && "
             "cp prefs/Nuvra10.ini keep.ini && printf 'set more off, permanently\n' | "
             "build/nuvra -q >/dev/null && grep -qx 'NuvraWin=211,117,977,665' prefs/Nuvra10.ini && "
             "test \"$(diff keep.ini prefs/Nuvra10.ini | grep -c '^[<>]')\" = 2 && "
             "diff keep.ini prefs/Nuvra10.ini | grep -qi '^> more' && echo same but more"),
    # exit, clear NUVRA from a windowed start-up do-file: nothing follows it.
    case('exit, clear NUVRA', 'sh', first='Nuvra 10.0   Statistics and data analysis',
         also=['. exit, clear NUVRA'],
         run="printf 'set more off\nexit, clear NUVRA\n' > job.do && "
             "QT_QPA_PLATFORM=offscreen timeout 120 build/wnuvra do job.do"),
    case('build/wnuvra do job.do', 'sh', first='Nuvra 10.0   Statistics and data analysis',
         also=['. exit, clear NUVRA'],
         run="printf 'set more off\nexit, clear NUVRA\n' > job.do && "
             "QT_QPA_PLATFORM=offscreen timeout 120 build/wnuvra do job.do"),
    case('write.csv(..., fileEncoding = "CP1252")', 'none', why="R's option, run in R"),
    case('quantile(type = 2)', 'none', why="R's function, run in R by bench/indexsort_vs_r.sh"),
    case('summarize, detail', 'do', before=FIVE, run='quietly summarize x, detail'),
    case('_cluster kmedians', 'none', why='names an action of the cluster command, whose kmeans '
         'example runs as a case'),
    case('graph7 ..., sort', 'none', why='names an option of the old graph command'),
    case('display length("é")', 'none',
         why='needs a UTF-8 terminal; the console test TypedTextIsTheEnginesCodePageOnAUtf8Terminal '
             'types it in a pty'),
    case('if 1 { ... }', 'none',
         why='the form of a block; e2e/interp/block_break sends a Break into one'),
    case('file read', 'none',
         why='names the command; e2e/session/fifo_read_breaks breaks a read of a fifo'),
    # encode's alphabetical order, and the order a label gives.
    case('label define tens 1 "L" 2 "M" 3 "H"', 'do'),
    case('encode tension, generate(tens_n) label(tens)', 'do',
         before=['set obs 3', 'generate str1 tension = word("L M H", _n)',
                 'label define tens 1 "L" 2 "M" 3 "H"', 'encode tension, generate(tens_n) label(tens)'],
         run='display tens_n[1] tens_n[2] tens_n[3]', first='123'),
    case('becomes H = 1, L = 2, M = 3', 'do',
         before=['set obs 3', 'generate str1 tension = word("L M H", _n)',
                 'encode tension, generate(t)'],
         run='display t[1] t[2] t[3]', first='231'),
    # The delimiter: bare to outsheet, bare or quoted to insheet.
    case('outsheet using x.csv, delimiter(;)', 'do', before=FIVE,
         also=[], run='outsheet using x.csv, delimiter(;)', writes=['x.csv']),
    case('insheet using x.csv, delimiter(";")', 'do',
         before=FIVE + ['outsheet using x.csv, delimiter(;)'],
         run='insheet using x.csv, delimiter(";") clear', first='(1 var, 5 obs)'),
    case('`outsheet` given it in quotes says "invalid syntax", r(198)', 'do', before=FIVE,
         run='outsheet using x.csv, delimiter(";")', rc=198, first='invalid syntax'),
    case('glm.control(epsilon = 1e-14)', 'none', why="R's setting, run in R"),
]


def flat(text):
    return re.sub(r'\s+', ' ', text).strip()


def readme_lines(readme):
    """The README's command lines outside the first session, and its text."""
    a, b = readme.index('<!-- first-session -->'), readme.index('<!-- end -->')
    rest = readme[:a] + readme[b:]
    found = []
    for line in rest.split('\n'):
        if line.startswith('    ') and line.strip() and not line.lstrip().startswith('-'):
            found.append(re.sub(r'\s{2,}#.*$', '', line).strip())
    for m in re.finditer(r'`([^`]+)`', rest):
        span = flat(m.group(1))
        if ' ' in span:
            found.append(span)
    return list(dict.fromkeys(found)), first_session(readme)


def first_session(readme):
    on, lines = False, []
    for line in readme.split('\n'):
        if '<!-- first-session -->' in line:
            on = True
        elif '<!-- end -->' in line:
            on = False
        elif on and not line.startswith('```'):
            lines.append(line)
    return lines


def output_after_marker(text):
    """The lines a wrapped command printed, from a log or the console."""
    lines = text.replace('\r', '').split('\n')
    try:
        i = lines.index('@@@') + 1
    except ValueError:
        return None, None
    while i < len(lines) and not lines[i].startswith('. capture noisily '):
        i += 1
    i += 1
    while i < len(lines) and lines[i].startswith('> '):
        i += 1
    out = []
    while i < len(lines) and not lines[i].startswith('. display "rc:"'):
        out.append(lines[i])
        i += 1
    rc = None
    for line in lines[i:]:
        m = re.match(r'^rc:(\d+)$', line)
        if m:
            rc = int(m.group(1))
            break
    return out, rc


def run_case(c, prog, wprog, session, work):
    env = dict(os.environ)
    env.update(NUVRA_PREFS_DIR=os.path.join(work, 'prefs'), NUVRATMP=os.path.join(work, 'tmp'),
               HOME=work, XDG_DATA_HOME=os.path.join(work, 'xdg'),
               XDG_CONFIG_HOME=os.path.join(work, 'config'),
               XDG_RUNTIME_DIR=os.path.join(work, 'run'))
    env.pop('NUVRA_THREADS', None)
    if 'build/wnuvra' in c['run']:
        # Under the sanitizers the windowed program keeps what the toolkit and
        # the session bus hold for the life of the process, as its own tests do.
        supp = os.path.join(os.path.dirname(os.path.realpath(__file__)), '..', 'frontend',
                            'lsan.supp')
        env['LSAN_OPTIONS'] = 'suppressions=%s:print_suppressions=0' % os.path.realpath(supp)
    env.update(c['env'])
    for d in ('prefs', 'tmp', 'run'):
        os.makedirs(os.path.join(work, d), mode=0o700)
    pre = []
    if c['setup'] in ('first', 'more'):
        with open(os.path.join(work, 'first.do'), 'w') as f:
            f.write('\n'.join(session) + '\n')
        if c['where'] != 'sh':
            pre = ['quietly do first.do'] + (MORE if c['setup'] == 'more' else [])
    if c['where'] == 'sh':
        cmd = c['run'].replace('build/nuvra', prog)
        if wprog:
            cmd = cmd.replace('build/wnuvra', wprog)
        cmd = cmd.replace('bench/rcompare/', os.path.join(ROOT, 'bench', 'rcompare') + '/')
        p = subprocess.run(['bash', '-c', cmd], cwd=work, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=600)
        out = (p.stdout + p.stderr).decode('latin-1').replace('\r', '').split('\n')
        out = [line for line in out if line.strip()]
        rc = p.returncode
    else:
        lines = pre + c['before'] + ['display "@@@"', 'capture noisily ' + c['run'],
                                     'display "rc:" _rc']
        text = '\n'.join(lines) + '\n'
        if c['where'] == 'do':
            with open(os.path.join(work, 'case.do'), 'w') as f:
                f.write(text)
            subprocess.run([prog, '-q', '-b', 'do', 'case.do'], cwd=work, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
            try:
                with open(os.path.join(work, 'case.log'), encoding='latin-1') as f:
                    shown = f.read()
            except OSError:
                return ['no case.log was written']
        else:
            p = subprocess.run([prog, '-q'], cwd=work, env=env, input=text.encode(),
                               capture_output=True, timeout=600)
            shown = p.stdout.decode('latin-1')
        out, rc = output_after_marker(shown)
        if out is None:
            return ['the case did not run:\n' + shown]
        out = [line for line in out if line.strip()]
    faults = []
    want = c['first'].format(nproc=len(os.sched_getaffinity(0)), work=os.path.realpath(work))
    got = out[0].strip() if out else ''
    if got != want:
        faults.append('first line %r, expected %r' % (got, want))
    if rc != c['rc']:
        faults.append('return code %s, expected %d' % (rc, c['rc']))
    stripped = [line.strip() for line in out]
    for line in c['also']:
        if line not in stripped:
            faults.append('no line %r in the output' % line)
    for name in c['writes']:
        path = os.path.join(work, name)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            faults.append('%s was not written' % name)
    if faults:
        faults.append('output:\n  ' + '\n  '.join(out[:20]))
    return faults


def main():
    prog, wprog, readme_path = sys.argv[1:4]
    prog, readme_path = os.path.realpath(prog), os.path.realpath(readme_path)
    # A build without the windows (the ThreadSanitizer tree) has no wnuvra.
    wprog = os.path.realpath(wprog) if wprog != 'none' else None
    with open(readme_path, encoding='utf-8') as f:
        readme = f.read()
    lines, session = readme_lines(readme)
    failed = 0
    texts = {c['text'] for c in CASES}
    for line in lines:
        if line not in texts:
            print('README command line without a case: %r' % line)
            failed += 1
    whole = flat(readme)
    for t in sorted(texts):
        if flat(t) not in whole:
            print('case text not in the README: %r' % t)
            failed += 1
    for c in CASES:
        if c['where'] == 'none':
            if not c['why']:
                print('case %r is not run and says not why' % c['text'])
                failed += 1
            continue
        if c['plain'] and SANITIZED:
            print('skipped under the sanitizers: %s' % c['run'])
            continue
        if wprog is None and 'build/wnuvra' in c['run']:
            print('skipped, no wnuvra in this build: %s' % c['run'])
            continue
        with tempfile.TemporaryDirectory() as work:
            faults = run_case(c, prog, wprog, session, work)
        if faults:
            print('%s [%s] %s:\n  %s' % (c['text'], c['where'], c['run'], '\n  '.join(faults)))
            failed += 1
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
