// The settings of `set` whose handling goes beyond one value and one
// variable: memory and the data area, paging and line sizes, levels and
// types, texts, colours, the proxy, trace, the window settings.  Each
// handler reads the rest of the line after the setting's name.
#pragma once
#include <cstdint>

// One row of the table of settings (setcmd.cpp).
struct SetEntry;
using SetHandler = int (*)(const SetEntry &e);

struct SetEntry {
  const char *name;            // compared case-sensitively
  uint8_t minlen;              // 0: the whole name exactly
  SetHandler handler;
  unsigned char *flag = nullptr;  // the setting's flag, for the shared handlers
  int32_t *number = nullptr;      // or its number
  int32_t lo = 0, hi = 0;         // range of a number
  uint8_t saved = 0;              // SET_SAVED_*: how the value persists
  int16_t from_version = 0;       // exists from this version (times 100)
  int16_t before_version = 0;     // exists only below this version
  uint8_t debug_only = 0;         // exists only while `debug` is on
  void (*apply)(bool) = nullptr;  // window settings applied to the frame at once
};

// How a value of the table persists under "set_w".
enum : uint8_t { SET_SAVED_NO = 0, SET_SAVED_PERM = 1, SET_SAVED_ALWAYS = 2 };

// The data area is resized to bytes by `set memory` and the old syntax:
// refused (4) with data in memory or while the matrix language runs; else
// mem_set, its codes 3-8 becoming 910, 912, 909, 913, 914 and 691 (others
// 1000), each with its message.  Prints "(%uk)" on success.
[[nodiscard]] int set_memory_resize(uint64_t bytes);
// The return code of a mem_set failure code.
int set_memory_code(int mem_code);
// Applies a confidence level: the level and the global S_level (text as typed).
[[nodiscard]] int level_apply(double value, const char *text);

// Handlers named in the table.
int set_memory(const SetEntry &e);
int set_matsize(const SetEntry &e);
int set_maxvar(const SetEntry &e);
int set_processors(const SetEntry &e);
int set_obs(const SetEntry &e);
int set_old_memory(const SetEntry &e);
int set_more(const SetEntry &e);
int set_output_size(const SetEntry &e);
int set_varlabelpos(const SetEntry &e);
int set_output(const SetEntry &e);
int set_level(const SetEntry &e);
int set_type(const SetEntry &e);
int set_seed0(const SetEntry &e);
int set_seed(const SetEntry &e);
int set_sortseed(const SetEntry &e);
int set_charset(const SetEntry &e);
int set_searchdefault(const SetEntry &e);
int set_dp(const SetEntry &e);
int set_logtype(const SetEntry &e);
int set_tovifavor(const SetEntry &e);
int set_color(const SetEntry &e);
// The word of a printcolor or copycolor code ("gs1" for a code no word has).
const char *set_color_word(unsigned char code);
int set_scheme(const SetEntry &e);
int set_tovilibs(const SetEntry &e);
int set_httpproxy(const SetEntry &e);
int set_proxy_text(const SetEntry &e);
int set_httpproxyport(const SetEntry &e);
int set_httpproxyauth(const SetEntry &e);
int set_haverdll(const SetEntry &e);
int set_trace(const SetEntry &e);
int set_tracedepth(const SetEntry &e);
int set_tracehilite(const SetEntry &e);
int set_reventries(const SetEntry &e);
int set_scrollbufsize(const SetEntry &e);
int set_linegap(const SetEntry &e);
int set_maxdb(const SetEntry &e);
int set_smalldlg(const SetEntry &e);
int set_graphics(const SetEntry &e);
int set_profiling(const SetEntry &e);
int set_pollrate(const SetEntry &e);
int set_update_interval(const SetEntry &e);
int set_window(const SetEntry &e);
int set_xptheme(const SetEntry &e);
int set_tol(const SetEntry &e);
int set_curscm(const SetEntry &e);
int set_prefix(const SetEntry &e);
