* outfile and outsheet from the command line: refused option pairs, type mismatches and existing files, with no file left by a refusal
do outfile.steps.txt, nostop
