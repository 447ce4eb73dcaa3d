# The run again at 2, 3, 7 and 16 threads, each log the one-thread log.
. "$(dirname "${BASH_SOURCE[0]}")/../support/threads_check.sh"
