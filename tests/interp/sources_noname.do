* do without a file name
do
