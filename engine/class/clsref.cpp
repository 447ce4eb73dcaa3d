// References to class values from commands outside the class language.
#include "engine/class/clsref.h"

#include "engine/interp/tokenizer.h"

const void *cls_token_key() {
  // The reference is taken off the line so that what follows it parses.
  (void)tok_next(tok_chars_std);
  return nullptr;
}

const char *cls_value_text(const void *key, char *buf, size_t size) {
  (void)key;
  if (size) buf[0] = '\0';
  return buf;
}
