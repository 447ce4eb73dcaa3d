* zipfile and unzipfile: entry order, folder trees, overwrite, levels, passwords, stored times, and archive entries that try to leave the folder
do zipfile.steps.txt, nostop
