* set refusals: old syntax with permanently, types, flavours, required options, unknown log types, character sets, print colours and schemes
do set_values_refused.steps.txt, nostop
