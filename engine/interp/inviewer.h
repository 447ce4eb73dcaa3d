// The inviewer command: runs a command with its output sent to a Viewer
// instead of the Results window.
#pragma once

// inviewer [:] COMMAND ...: in batch mode the command runs as usual;
// otherwise its output goes to a temporary Qtag log that a Viewer then
// shows.  Returns 0 whatever the command returned (its messages are in
// what the Viewer shows); the log's code when it cannot be opened.
[[nodiscard]] int inviewer_cmd();
