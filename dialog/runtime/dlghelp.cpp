// The stand-in of the Viewer's dialog help: it keeps the topic.
#include "dialog/runtime/dlghelp.h"

#include "engine/core/text.h"
#include "engine/interp/tokenizer.h"

std::string viewer_help_topic;

int viewer_dialog_help() {
  viewer_help_topic = txt_skip_spaces(tok_rest());
  return 0;
}
