# xmluse: nothing to make; the hook only has the scratch folder's path read
# SCRATCH in the log, so that the absolute file names compare.
case "$1" in *) exit 0 ;; esac
