// The macro store: global macros and the local macros of the current level,
// kept as named objects whose payload is the text and its terminating NUL.
// A stored name beginning with "_" is a local macro, any other a global one.
#pragma once
#include <cstddef>

// Type code of global macros; locals use the current local level.
constexpr int MACRO_GLOBAL_TYPE = 2;
// The local level of commands typed at the console.
constexpr int MACRO_CONSOLE_LEVEL = 3361;

// The stored text, or null when the macro does not exist.
const char *macro_find(const char *name);
// The text copied into buf, cut to size - 1 characters; "" when undefined.
char *macro_get(const char *name, char *buf, size_t size);
// Defines or replaces a macro; an empty text deletes it.  0, or 950 after
// the store's message.
[[nodiscard]] int macro_set(const char *name, const char *text);
// Adds a macro without looking for an existing one (callers drop the name
// first or know it is new); an empty text does nothing.  0 or 950.
[[nodiscard]] int macro_put(const char *name, const char *text);
// Deletes a macro; nothing happens when it does not exist.
void macro_drop(const char *name);
