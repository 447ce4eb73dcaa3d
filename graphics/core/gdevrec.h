// The recording device: a GraphDevice that writes one line per call, the
// operation's name and the context fields the device is given, so that a
// test can see every call a drawing or a replay makes.  It answers "stop"
// for the end record alone.
//
// Test seam, not a user feature: when the environment variable
// NUVRA_GDEV_TRACE names a file at start-up, the recording device becomes
// the built-in context's own device and its lines go to that file.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/core/gphctx.h"

struct GdevRecorder {
  GraphContext *ctx;  // whose fields are written
  std::string trace;  // the lines, each ending in "\n", when no file is open
  int32_t fd;         // written here instead when is_open
  bool is_open;
};

// The device; user is a GdevRecorder.
bool gdev_rec(void *user, int32_t code);
// The line gdev_rec writes for code, without its "\n".
std::string gdev_rec_line(const GraphContext *ctx, int32_t code);
// Start-up: installs the recording device on the built-in context when
// NUVRA_GDEV_TRACE names a file that can be created.
void gdev_rec_from_env();
