global old opened
macro list old
