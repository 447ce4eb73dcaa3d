// The terminal back end: waits on standard input and the signal pipe,
// beeps with BEL, shows boxes on standard error; it has no main window, so
// the bridge reaches nothing.
#include "w/uibackend.h"

#include "w/msgbox.h"
#include "w/pump.h"
#include "w/terminal.h"
#include "w/winpos.h"

namespace {

bool no_clipboard_set(const char *) { return false; }
bool no_clipboard_get(std::string *) { return false; }
UiId no_timer(int, void (*)(void *), void *) { return 0; }
void no_id(UiId) {}
void no_status(const char *) {}
UiId no_control(UiId, int, UiRect, const char *) { return 0; }
void no_text(UiId, const char *) {}
void no_value(UiId, int) {}
void no_flag(UiId, bool) {}
void no_font(UiId, const FontDesc *) {}
const UiFrameOps *no_frame() { return nullptr; }
void no_style() {}

// A terminal has no screen of pixels: the layout of a 1024 x 768 screen
// with 8 x 16 characters stands for it.
void terminal_metrics(WinMetrics *m) {
  *m = WinMetrics{1024, 768, 6, true, 8 * 80 + 16, 16 * 30 + 52, 8 * 80 + 26, 20};
}

const UiBackend TERMINAL = {
    .name = "terminal",
    .pump = term_pump,
    .drain = pump_signal_drain,
    .input_ready = term_input_ready,
    .input_ended = term_at_eof,
    .beep = term_beep,
    .message_box = msgbox_terminal_show,
    .clipboard_set_text = no_clipboard_set,
    .clipboard_get_text = no_clipboard_get,
    .timer_start = no_timer,
    .timer_stop = no_id,
    .metrics = terminal_metrics,
    .set_classic_style = no_style,
    .status_set = no_status,
    .control_create = no_control,
    .control_set_text = no_text,
    .control_set_value = no_value,
    .control_set_enabled = no_flag,
    .control_set_visible = no_flag,
    .control_destroy = no_id,
    .window_set_font = no_font,
    .repaint = no_id,
    .frame = no_frame,
};

const UiBackend *current = &TERMINAL;

}  // namespace

const UiBackend &ui() { return *current; }
bool ui_drain_is_signal_drain = true;

void ui_set_backend(const UiBackend *backend) {
  current = backend ? backend : &TERMINAL;
  ui_drain_is_signal_drain = current->drain == pump_signal_drain;
}
const UiBackend &ui_terminal_backend() { return TERMINAL; }
