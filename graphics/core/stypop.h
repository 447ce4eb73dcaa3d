// Lists of graph styles and schemes: the names of the KIND-NAME.style (or
// scheme-NAME.scheme) files along the ado path, collected into two class
// objects for dialogs and the style class, and the file of one style with
// whether it may be rewritten.
#pragma once
#include <cstdint>

constexpr int32_t STYLE_LIST_MAX = 500;
constexpr int32_t STYLE_NAME_MAX = 32;
constexpr int32_t STYLE_EXT_SIZE = 36;

// The working list of one scan, in list order once sorted.
struct StyleList {
  int32_t count;
  char names[STYLE_LIST_MAX][STYLE_NAME_MAX + 1];
  char labels[STYLE_LIST_MAX][STYLE_NAME_MAX + 1];
  int32_t sequence[STYLE_LIST_MAX];
};

// The extension scanned for, with its period; every stypop command and
// every gstyle_lookup sets it back to ".style".
extern char gstyle_ext[STYLE_EXT_SIZE];

// Populates the top-level object obj (a new instance of class null when
// missing) with the array member kind of the style names, and obj_LABEL
// with their labels; nothing is done when obj exists and is not an
// instance or already has the member.  0, or 1 when the ado path is not
// defined, the store fails (nothing is left half made) or a Break stops the
// scan.
[[nodiscard]] int gstyle_lookup(const char *obj, const char *kind);
// The same with the extension ext (at most 33 characters, else 1).
[[nodiscard]] int gstyle_lookup_ext(const char *obj, const char *kind, const char *ext);
// The name of the label object of obj into out (33 bytes): obj followed by
// "_LABEL", obj's first 26 characters when that would be too long.
void gstyle_label_name(char *out, const char *obj);

// stypop populate OBJ KIND [EXT] | clear OBJ | stylefile KIND NAME [EXT];
// 198 for a bad form; 1 after a Break.
[[nodiscard]] int stypop_cmd();
