// The "Check for Updates" reminder: its texts carry the check interval, OK
// gives the chosen radio button and the "always prompt" box.
#include "w/updprompt.h"

#include <cstdio>

#include "net/update.h"
#include "w/uibackend.h"

// Asks through the back end's choice dialog whether to check now, next time, after the interval or
// not at all, and hands back the answer and the prompt flag; installing it points the update
// check's hook here.
int update_prompt_dialog(int interval, unsigned char *prompt) {
  // A back end without choice dialogs gets this answer at once, and *prompt stays as it was.
  if (!ui().choice_dialog) return UPDATE_NEXT_TIME;
  UiChoiceDialog d;
  d.caption = "Check for Updates";
  char text[128], days[32];
  std::snprintf(text, sizeof text,
                "It has been %d days since you last checked for updates.  Would you like to "
                "check now?",
                interval);
  std::snprintf(days, sizeof days, "C&heck in %d days", interval);
  d.text = text;
  d.radios = {{UPDATE_CHECK_NOW, "&Check for updates now"},
              {UPDATE_NEXT_TIME, "Check &next time Nuvra is launched"},
              {UPDATE_IN_DAYS, days},
              {UPDATE_DISABLE, "&Disable automatic update checking"}};
  d.preset = UPDATE_CHECK_NOW;
  d.check_text = "Always prompt before checking for updates";
  d.check = *prompt != 0;
  d.no_cancel = true;
  bool check = d.check;
  const int a = ui().choice_dialog(d, &check);
  *prompt = check ? 1 : 0;
  // Any negative answer counts as next time; *prompt has been written by then.
  return a < 0 ? UPDATE_NEXT_TIME : a;
}

void update_prompt_install() { update_prompt_ask = update_prompt_dialog; }
