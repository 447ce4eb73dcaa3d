// The compiler's test set-up: a clean dictionary, a scripted source of
// continuation lines, the output recorded, and the parts of a unit's body
// replaced by a stand-in the test gives.
#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/symbols.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi_fixture.h"
#include "w/console.h"

inline std::vector<std::string> script_lines;
inline size_t script_next = 0;
inline bool scripted_line(char *buffer, size_t size) {
  if (script_next >= script_lines.size()) return true;
  snprintf(buffer, size, "%s", script_lines[script_next++].c_str());
  return false;
}

// The words of a counted name in the code: its word count, then the text
// with its NUL and zero padding.
inline std::vector<int32_t> text_words(const std::string &s) {
  std::vector<int32_t> w{(int32_t)((s.size() + 1 + 3) / 4)};
  std::vector<int32_t> t((size_t)w[0], 0);
  memcpy(t.data(), s.data(), s.size());
  w.insert(w.end(), t.begin(), t.end());
  return w;
}

// What the stand-in parts do: the body, and the optimizer hook.
inline std::function<void()> body_part;
inline int optimize_calls = 0;

struct CompilerTest : ToviTest {
  OutputRecorder *rec = nullptr;
  std::string line;
  int32_t saved_version = 0;
  void SetUp() override {
    ToviTest::SetUp();
    rec = new OutputRecorder;
    script_lines.clear();
    script_next = 0;
    tovi_line_source = scripted_line;
    tovi_continuation_ok = 1;
    tovi_end_ends = 0;
    tovi_depth = 1;
    tovi_phase = -1;
    break_pending = 0;
    poll_counter = 0;
    saved_version = version;
    version = 1000;
    tovioptimize = 0;
    tovilnum = 0;
    tovistrict = 0;
    prog_owner[0] = 0;
    optimize_calls = 0;
    body_part = [] {
      while (tovi_tok.kind != TK_EOL && tovi_tok.kind != ';') (void)tovi_lex_next();
    };
    auto body = [] { body_part(); };
    tovi_parts = {body, body, body, [] { ++optimize_calls; }};
  }
  void TearDown() override {
    tovi_parts = tovi_parts_default;
    tovi_line_source = nullptr;
    version = saved_version;
    tovioptimize = 1;
    prog_owner[0] = 0;
    break_pending = 0;
    delete rec;
    ToviTest::TearDown();
  }
  // Starts the lexer on text, which the test keeps.
  void start(const std::string &text) {
    line = text;
    tovi_lex_start(line.c_str());
  }
  // Compiles a unit from lines: the first given to the lexer, the others
  // read as continuation lines.
  int define(const std::vector<std::string> &lines) {
    script_lines.assign(lines.begin() + 1, lines.end());
    script_next = 0;
    rec->clear();
    return compile(lines[0]);
  }
  // Compiles text; the result of tovi_compile.
  int compile(const std::string &text) {
    start(text);
    return tovi_compile();
  }
  // The words of the function object name.
  static std::vector<int32_t> code_of(const char *name, const char *context = nullptr) {
    tovi_value *f = tovi_find_function(name, context);
    if (!f) return {};
    const auto *w = static_cast<const int32_t *>(f->data);
    return std::vector<int32_t>(w, w + f->rows);
  }
  static int temporaries() {
    int n = 0;
    for (void *p = obj_iterate(nullptr, nullptr, TOVI_TEMP_KIND, nullptr); p;
         p = obj_iterate(p, nullptr, TOVI_TEMP_KIND, nullptr))
      ++n;
    return n;
  }
  std::string errors() const {
    std::string s;
    for (auto &w : rec->writes)
      if (w.cls == OUT_ERROR) s += w.text;
    return s;
  }
  std::string texts() const {
    std::string s;
    for (auto &w : rec->writes)
      if (w.cls == OUT_TEXT) s += w.text;
    return s;
  }
  // Runs f as a compiler part would: the first error's message, or "".
  static bool aborts(const std::function<void()> &f) {
    try {
      f();
    } catch (const tovi_compile_abort &) {
      return true;
    }
    return false;
  }
};
