* a word that is no valid name is named as an invalid command name
1x
