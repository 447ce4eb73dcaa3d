exit 0
global zero ran
