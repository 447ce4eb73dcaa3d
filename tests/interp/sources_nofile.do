* do of a missing file names the completed file name
do /nonexistent/nosuch
