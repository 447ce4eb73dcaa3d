* set names: short abbreviations reach matsize, memory, level and linesize; unknown words are refused; old names only print a message
do set_names.steps.txt, nostop
