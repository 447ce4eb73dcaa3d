// References to class values from commands and expressions outside the
// class language: the key a reference at the tokenizer names, the value of
// a key as text, and the number and text of a reference NAME.MEMBER[#].
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// Reads a class reference (a leading "." allowed) at the tokenizer and
// returns the key of the value it names, null when it names none.  Until
// paths are resolved every reference is the null key.
cls_key cls_token_key();
// The value of key as text into buf (size bytes): a string as it is, any
// other value as the class system shows it.
const char *cls_value_text(cls_key key, char *buf, size_t size);
// The value of a class-system reference (leading dots and blanks skipped):
// a number, "." when the reference has none; and its text, "" when none
// (NAME.MEMBER[#] is element # of an array member, counted from 1).
double cls_num(const char *ref);
const char *cls_str(const char *ref);
