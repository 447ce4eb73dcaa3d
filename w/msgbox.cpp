// Message boxes through the back end in force (standard error on the
// terminal) and the start-up message slots.
#include "w/msgbox.h"

#include <cstdio>
#include <string>

#include "w/console.h"
#include "w/uibackend.h"

// The stopbox calls build the text and set the owner, then the tap is told and the back end shows
// the box and returns the answer. Start-up messages take another path: they wait in slots until
// startup_msg gets null or finds no room. The tap, key source, owner and slots are state shared by
// the whole file.
static msgbox_tap_fn tap_fn = nullptr;
static void *tap_user = nullptr;
static int (*key_source)() = nullptr;
static uint32_t box_owner = 0;

uint32_t msgbox_owner() { return box_owner; }

namespace {
// The owner of the boxes shown while it lives; a box shown from inside
// another's wait gets its own and gives the outer one back.
struct OwnerScope {
  uint32_t kept;
  explicit OwnerScope(uint32_t owner) : kept(box_owner) { box_owner = owner; }
  ~OwnerScope() { box_owner = kept; }
  OwnerScope(const OwnerScope &) = delete;
  OwnerScope &operator=(const OwnerScope &) = delete;
};
}  // namespace

void msgbox_set_tap(msgbox_tap_fn fn, void *user) {
  tap_fn = fn;
  tap_user = user;
}

void msgbox_set_key_source(int (*key)()) { key_source = key; }

// The answer to a question: one raw key where someone can press it.
static int question_answer() {
  // A key source that has been set wins over the terminal. With neither, the answer is No without
  // waiting, so redirected input cannot block here.
  int key;
  if (key_source) key = key_source();
  else if (console_input_is_terminal()) key = console_read_key();
  else return 1;
  return key == 'y' || key == 'Y' ? 0 : 1;
}

int stopbox_show(int kind, const char *text) {
  // Checked before the tap, so a refused kind such as 6 is never reported as shown.
  if (kind < 0 || kind > 5) return 2;
  if (tap_fn) tap_fn(tap_user, kind, text);
  return ui().message_box(kind, "Nuvra", text);
}

int msgbox_terminal_show(int kind, const char *caption, const char *text) {
  (void)caption;
  // Puts earlier standard output ahead of the box when both streams reach the same terminal.
  std::fflush(stdout);
  // Drops only a CR that an LF follows; a lone CR is still printed.
  for (const char *p = text; *p; ++p)
    if (!(p[0] == '\r' && p[1] == '\n')) std::fputc(*p, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  switch (kind) {
    case 0:
    case 4: return 1;
    case 3:
    case 5: return question_answer();
    default: return 0;
  }
}

int stopbox_owned(int kind, uint32_t owner, const char *line1, const char *line2,
                  const char *line3, const char *line4) {
  // Must live until the box returns, because msgbox_owner is read while it is up.
  const OwnerScope scope(owner);
  std::string text = line1 ? line1 : "";
  for (const char *line : {line2, line3, line4}) {
    // The first gap ends the text: with "a", "", "b" as the further lines, "b" is dropped.
    if (!line || !*line) break;
    text += "\r\n";
    text += line;
  }
  return stopbox_show(kind, text.c_str());
}

int stopbox_caption(int kind, uint32_t owner, const char *caption, const char *text) {
  const OwnerScope scope(owner);
  // stopbox_show fixes the caption, so its kind check and tap call are repeated here.
  if (kind < 0 || kind > 5) return 2;
  if (tap_fn) tap_fn(tap_user, kind, text);
  return ui().message_box(kind, caption, text);
}

int stopbox(int kind, const char *line1, const char *line2, const char *line3,
            const char *line4) {
  return stopbox_owned(kind, 0, line1, line2, line3, line4);
}

constexpr int STARTUP_SLOTS = 4;
constexpr size_t STARTUP_LINE_MAX = 79;
static std::string slots[STARTUP_SLOTS];
bool startup_msg_batch = false;

static void startup_show() {
  std::string text;
  for (auto &s : slots) {
    // Slots fill from the front, so the first empty one ends the list.
    if (s.empty()) break;
    // Without a line end the search gives npos and the whole text is kept. A message that starts
    // with one leaves nothing and is skipped, but its slot is still freed.
    std::string line = s.substr(0, s.find_first_of("\r\n"));
    s.clear();
    if (line.empty()) continue;
    if (line.size() > STARTUP_LINE_MAX) line.resize(STARTUP_LINE_MAX);
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (text.empty()) return;
  if (!startup_msg_batch) {
    stopbox_show(0, text.c_str());
    return;
  }
  // A batch run bypasses stopbox_show and the back end, so the tap has to be called here.
  if (tap_fn) tap_fn(tap_user, 0, text.c_str());
  msgbox_terminal_show(0, "Nuvra", text.c_str());
}

void startup_msg(const char *text) {
  if (!text) {
    startup_show();
    return;
  }
  for (auto &s : slots)
    if (s.empty()) {
      s = text;
      return;
    }
  // A fifth message flushes the four before it, which leaves slot 0 free.
  startup_show();
  slots[0] = text;
}
