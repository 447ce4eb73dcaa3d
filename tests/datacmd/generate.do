* generate: missing-value notes, storage conversion, sized strings and errors
do generate.steps.txt, nostop
