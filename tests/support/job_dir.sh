# Sourced by the scripts that run jobs in a scratch folder: job_dir makes
# the folder (under TMPDIR, named PREFIX.XXXXXX) as $work; on
# exit the job whose pid is in $pid, if one still runs, is killed, then
# job_dir_more (when the script defines it) cleans up what else it
# started, and the folder goes.
#   job_dir PREFIX
job_dir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 2
  pid=
  trap job_dir_cleanup EXIT
}
job_dir_cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  declare -F job_dir_more >/dev/null && job_dir_more
  rm -rf "$work"
}
