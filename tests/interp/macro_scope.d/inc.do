local k 5
