// References to class values from commands outside the class language: the
// key of the value a reference at the tokenizer names, and its text.
#pragma once
#include <cstddef>

// Reads a class reference (a leading "." allowed) at the tokenizer and
// returns the key of the value it names, null when it names none.  Class
// instances cannot be made yet, so every reference is the null key.
const void *cls_token_key();
// The value of key as text into buf (size bytes): a string as it is, any
// other value as the class system shows it.
const char *cls_value_text(const void *key, char *buf, size_t size);
