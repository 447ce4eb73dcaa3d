// What waits in the key queue, as text, for the console tests.
#pragma once
#include <string>

#include "w/keyqueue.h"

inline std::string queued() {
  std::string s;
  for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
    s += (char)keyq.buffer[i];
  return s;
}
