* file with binary handles: item formats in both byte orders, reading and writing one handle, seeks, temporary handles and a failed close
do file_binary.steps.txt, nostop
