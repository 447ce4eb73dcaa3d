// References to class values from commands and expressions outside the
// class language: the key a reference at the tokenizer names, the value of
// a key as text.
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// Skips periods at the tokenizer, reads the next token and returns the key
// cls_resolve_in_context leaves for it (null for no token), with its type.
cls_key cls_token_key(int *type);
// A short text of the value of key into buf (size bytes, cut to size - 1):
// a number in the general format with no decimals whose width is size
// without its first digit (16 gives 6, 63 gives 3), a string's text, an instance's class name, a
// key item's target in hexadecimal, "maxdex=N" for an array, "(blob) %x..."
// with a blob's first four bytes.  Others: "".
const char *cls_value_text(cls_key key, char *buf, size_t size);
