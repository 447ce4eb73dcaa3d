* an archive whose writes fail (a full device) is reported as a failure, never as zipped
zipfile full.zip part.txt, overwrite
