* a long command word is named by its first 32 letters
abcdefghijklmnopqrstuvwxyzabcdefghijklmn
