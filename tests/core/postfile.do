* postfile, post, postclose and postutil: blocks on disk, values stored by type, the errors that drop a postfile, and layouts refused before any file exists
do postfile.steps.txt, nostop
