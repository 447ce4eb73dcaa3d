* file with text handles: the layout directives of file write, the line ends file read reports, and the handle errors
do file_text.steps.txt, nostop
