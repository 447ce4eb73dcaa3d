* display directives that fail: codes, skips, styles, formats, repeats, columns and prompts
do display_errors.steps.txt, nostop
