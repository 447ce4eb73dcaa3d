s|^file /.*/nosuch\.txt not found|file SCRATCH/nosuch.txt not found|
