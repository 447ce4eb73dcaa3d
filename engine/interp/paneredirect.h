// Redirection of all output into a text pane for a while (the Viewer's
// search writes its results there): a stream of its own on the pane's sink,
// everything shown, Break off; closing puts the previous state back.
#pragma once

struct OutputPane;

// Sends all following output into pane at the given line width; true when
// refused (a redirection is already active) or the stream cannot be made.
bool out_redirect_to_pane(OutputPane *pane, int width);
// The two halves; open returns true when the stream cannot be made.
bool out_redirect_open(OutputPane *pane, int width);
void out_redirect_close();
// False while output is redirected away from the Results stream.
bool out_is_results();
