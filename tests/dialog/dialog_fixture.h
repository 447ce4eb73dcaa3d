// Shared set-up of the dialog tests: a fresh class store with the class
// d_resource made, the ado path at the fixture folder and the process's own
// folder, the message boxes and the output recorded, and the check that a
// failed read leaves nothing behind.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialog/dlgclass.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlginstance.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "w/msgbox.h"
#include "support/store_clear.h"

struct DialogTest : ::testing::Test {
  OutputRecorder rec;
  std::vector<std::pair<int, std::string>> boxes;
  std::unique_ptr<dlg_resource> res = std::make_unique<dlg_resource>();
  bool freed = false;

  static void tap(void *user, int kind, const char *text) {
    static_cast<DialogTest *>(user)->boxes.emplace_back(kind, text);
  }

  void SetUp() override {
    test_store_clear();
    obj_reset();
    ASSERT_EQ(cls_reset(), 0);
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_EQ(dlg_builtin_class("d_resource"), -1);
    dlg_prevpos = {0, 0, 0, 0};
    debug = 0;
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string files = std::string(src ? src : ".") + "/tests/dialog/files";
    ASSERT_EQ(macro_set("S_ADO", (files + ";.").c_str()), 0);
    msgbox_set_tap(tap, this);
  }
  void TearDown() override {
    if (!freed) dlg_free_resource(res.get());
    msgbox_set_tap(nullptr, nullptr);
    debug = 0;
    cls_clear_context();
    cls_free_all();
    test_store_clear();
    achar_free();
  }

  // Writes a file into the process's folder (on the ado path).
  static void write(const std::string &name, const std::string &text) {
    std::ofstream f(name, std::ios::binary);
    f << text;
  }
  // A dialog file t.dlg: a VERSION and POSITION line, then body.
  static void write_body(const std::string &body) {
    write("t.dlg", "VERSION 10\nPOSITION 0 0 100 100\n" + body);
  }

  // Reads NAME.dlg into res, releasing what an earlier read left there.
  int read(const char *name) {
    dlg_free_resource(res.get());
    *res = dlg_resource{};
    std::snprintf(res->name, sizeof res->name, "%s", name);
    return dlg_read(res.get());
  }

  // The texts written in one output class, joined.
  std::string in_class(unsigned char cls) const {
    std::string s;
    for (const RecordedWrite &w : rec.writes)
      if (w.cls == cls) s += w.text;
    return s;
  }
  std::string errors() const { return in_class(OUT_ERROR); }

  // Nothing is left of a failed read.
  void expect_nothing_left(uint32_t live_before) const {
    EXPECT_EQ(res->npages, 0);
    EXPECT_EQ(res->nscripts, 0);
    EXPECT_EQ(res->nlists, 0);
    EXPECT_EQ(res->nprograms, 0);
    for (auto *p : res->pages) EXPECT_EQ(p, nullptr);
    for (auto *p : res->scripts) EXPECT_EQ(p, nullptr);
    for (auto *p : res->lists) EXPECT_EQ(p, nullptr);
    for (auto *p : res->programs) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(res->defs, CLS_NULL);
    EXPECT_EQ(cls_live_items(), live_before);
    EXPECT_EQ(dlg_readers_open(), 0);
  }

  // The control record j of page i as kind R.
  template <class R>
  R *control(int page, int j) const {
    return static_cast<R *>(res->pages[page]->controls[j]->def);
  }
};
