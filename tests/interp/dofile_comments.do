* comment, empty and blank lines only echo; the first failing line ends the file
* c

   
foo
bar
