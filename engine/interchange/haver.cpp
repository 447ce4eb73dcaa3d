// The location of the Haver Analytics client library.
#include "engine/interchange/haver.h"

#include "engine/core/text.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"

// Keeps the client library's location in one buffer, which a call naming an existing file fills
// and a call naming anything else empties.
char haver_dll[HAVER_PATH_MAX + 1] = "";

int haver_set_dll(const char *path) {
  if (file_exists(path) == 1) {
    txt_lcopy(haver_dll, path, sizeof haver_dll);
    return 0;
  }
  out_class = OUT_ERROR;
  out_newline();
  out_text(path);
  out_text(" is not a valid path.");
  out_newline();
  haver_dll[0] = 0;
  return 601;
}
