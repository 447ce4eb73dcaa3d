// Help topics that dialogs show in a Viewer window.  Until the Viewer's
// dialog-help routine exists, the topic is recorded and nothing is shown.
#pragma once
#include <string>

// Reads the rest of the current parse string as a help topic (empty: the
// contents) and shows it; non-zero when the help system is busy.
[[nodiscard]] int viewer_dialog_help();
// The last topic asked for (for tests).
extern std::string viewer_help_topic;
