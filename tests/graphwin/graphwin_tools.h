// What the graph window tests share: the bytes the key queue holds, taken
// out in order.
#pragma once
#include <string>

#include "w/keyqueue.h"

inline std::string keyq_take_all() {
  std::string s;
  while (keyq.read_index != keyq.write_index) {
    s += (char)keyq.buffer[keyq.read_index];
    keyq.read_index = (keyq.read_index + 1) % keyq.capacity;
  }
  return s;
}
