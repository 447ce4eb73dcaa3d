# The log's folder and the times it was opened and closed.
s|^(\(note: file ).*/boxes\.qtag|\1SCRATCH/boxes.qtag|
s|^((\{txt\})? *log: +(\{res\})?).*/boxes\.qtag$|\1SCRATCH/boxes.qtag|
s/[0-9]{1,2} [A-Z][a-z]{2} [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}/DATE, TIME/
