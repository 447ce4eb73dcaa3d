* use, save, sort and rename from the command line: messages and return codes
do usesave.steps.txt, nostop
