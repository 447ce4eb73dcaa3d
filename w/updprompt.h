// The "Check for Updates" reminder shown before the automatic update check
// of a windowed session, owned by the main window.
#pragma once

// The dialog: the chosen answer (net/update.h's UPDATE_ ids), *prompt from
// its check box.
int update_prompt_dialog(int interval, unsigned char *prompt);
// Makes the start-up check ask through the dialog.
void update_prompt_install();
