// The gdi graphs of a test: graphics display off, so that every graph is
// drawn on the built-in context, made fresh, with the recording device in
// place of the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevrec.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"

struct GdiGraph : ClassStore {
  GdevRecorder rec{};
  unsigned char saved_graphics = graphics;
  void SetUp() override {
    ClassStore::SetUp();
    graphics = 0;
    expect_empty = false;
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    gph_stream_close(&gph_builtin.stream);
    std::memset(&gph_builtin, 0, sizeof gph_builtin);
    gph_builtin_init();
    rec.ctx = &gph_builtin;
    gph_builtin.own_device = {gdev_rec, &rec};
  }
  void TearDown() override {
    gdi_close();
    gph_stream_close(&gph_builtin.stream);
    graphics = saved_graphics;
    ClassStore::TearDown();
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(rec.trace);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

