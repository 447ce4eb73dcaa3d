* hexdump: the dump's folded runs and separators, from() and to(), and the analysis of line ends, lengths and character classes
do hexdump.steps.txt, nostop
