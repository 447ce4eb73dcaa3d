// The colour control: a swatch button whose value is "R G B", which opens
// the system's colour dialog when clicked.  One table of 16 custom colours
// serves every colour dialog of the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/interp/tokenizer.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

// Starts as all zeros. color_click hands it to the dialog it opens, and color_custom_colors lends
// out this same storage, not a copy.
uint32_t custom_colors[16];

// A whole number written with an optional sign and digits only.
bool integer(const std::string &t, long *out) {
  if (t.empty()) return false;
  char *end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // Refuses text with anything after the number, such as "12a", and leaves *out untouched. A
  // number too big for a long comes back from strtol at the limit of long, so it still counts as
  // an integer.
  if (*end || end == t.c_str()) return false;
  *out = v;
  return true;
}

std::string rgb_text(long r, long g, long b) {
  char buf[96];
  // Three 64-bit numbers of up to 20 characters, two blanks and the closing zero need 63 bytes, so
  // no input is cut.
  std::snprintf(buf, sizeof buf, "%ld %ld %ld", r, g, b);
  return buf;
}

// Takes its argument in one of three forms: a quoted string, up to three integer tokens, or else
// an expression, for which the first token is put back so that the whole rest is evaluated. All
// three end as one text that is split at blanks below.
int cpic_setrgb() {
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg("cpic_setrgb value not found");
    return 111;
  }
  const std::string first = tok_next(tok_chars_std);
  std::string text;
  long n;
  if (!first.empty() && first[0] == '"') {
    text = first.substr(1);
  } else if (!integer(first, &n)) {
    (void)tok_unget();
    const std::string rest = tok_rest();
    std::string out(DLG_VALUE_SIZE, '\0');
    dlg_eval_default(rest.c_str(), out.data());
    text = out.c_str();
  } else {
    text = first;
    for (int i = 0; i < 2; ++i) {
      const std::string t = tok_next(tok_chars_std);
      if (!integer(t, &n)) {
        // An empty token means the input has ended, so there is nothing to put back.
        if (!t.empty()) (void)tok_unget();
        break;
      }
      text += " " + t;
    }
  }
  // Three components; one that is no integer from 0 to 255 is reported and
  // stored as it reads (0 when it is no integer at all).
  long part[3] = {0, 0, 0};
  static constexpr const char *names[] = {"red", "green", "blue"};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t end = text.find(' ', at);
    const std::string t = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end;
    // A missing component fails here too: "10 20" reports blue and stores "10 20 0", while "300 0
    // 0" reports red but keeps 300.
    if (!integer(t, &part[i]) || part[i] < 0 || part[i] > 255) {
      dlg_debug_msg((std::string("cpic_setrgb ") + names[i] + " value invalid").c_str());
      if (!integer(t, &part[i])) part[i] = 0;
    }
  }
  if (int rc = dlg_set_str(obj, "value", rgb_text(part[0], part[1], part[2]).c_str())) return rc;
  // Without a window the value is just stored; color_create shows it later.
  if (const UiId w = dlg_get_id(obj, "cwnd")) color_show(w, obj);
  return 0;
}

}  // namespace

bool color_get_rgb(cls_key obj, int rgb[3]) {
  const char *v = cls_member_string(obj, "value");
  return v && color_parse_rgb(v, rgb);
}

void color_show(UiId window, cls_key obj) {
  int rgb[3];
  // Packs red in the high byte: 255 128 0 becomes 0xFF8000. With no readable colour the swatch
  // gets -1.
  const int32_t c = color_get_rgb(obj, rgb) ? (rgb[0] << 16) | (rgb[1] << 8) | rgb[2] : -1;
  if (ui().controls && ui().controls->swatch_color) ui().controls->swatch_color(window, c);
  if (ui().repaint) ui().repaint(window);
}

bool color_create(UiId page, cls_key obj, int id) {
  const UiId w = ctl_create_common(page, obj, id, {UI_DLG_SWATCH, 0, 20, false}, "");
  if (!w) return false;
  color_show(w, obj);
  return true;
}

bool color_click(const ctrlinfo *ctx) {
  int rgb[3];
  const char *action = cls_member_string(ctx->cck, "onchange");
  // Without an onchange action or a readable current colour the click does nothing, and the dialog
  // does not open.
  if (!action || !color_get_rgb(ctx->cck, rgb) || !ui().color_dialog) return false;
  const uint32_t initial = (uint32_t)((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
  uint32_t chosen = 0;
  if (!ui().color_dialog(initial, custom_colors, &chosen)) return false;
  if (!cls_member_key(ctx->cck, "value")) return false;
  // Unpacks the layout that initial was packed in. The value is stored and the swatch redrawn
  // before the action runs, so the action finds the new colour in place.
  const std::string text = rgb_text((chosen >> 16) & 255, (chosen >> 8) & 255, chosen & 255);
  (void)dlg_set_str(ctx->cck, "value", text.c_str());
  color_show(ctx->hc, ctx->cck);
  const std::string run = action;
  return handle_message(ctx, run.c_str());
}

const uint32_t *color_custom_colors() { return custom_colors; }

cls_handler color_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"new", nothing},         {"destructor", nothing}, {"enable", ctl_enable},
      {"disable", ctl_disable}, {"show", ctl_show},      {"hide", ctl_hide},
      {"setvalue", cpic_setrgb}, {"setposition", ctl_setposition}};
  return dlg_method_lookup(table, p);
}
