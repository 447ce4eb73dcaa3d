// The last arguments of a command, kept per command name, so that the
// command typed alone repeats them.
#include "engine/interp/cmdremember.h"

#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"

namespace {

std::map<std::string, std::string> &remembered() {
  static std::map<std::string, std::string> m;
  return m;
}

// The line being read again: the tokenizer reads from here until the next
// line is set.
std::vector<char> &replay_line() {
  static std::vector<char> line;
  return line;
}

}  // namespace

int cmd_remember(const char *name) {
  const std::string rest = tok_rest();
  if (rest.find_first_not_of(' ') != std::string::npos) {
    try {
      remembered()[name] = rest;
    } catch (const std::bad_alloc &) {
      return cmd_memory_refused();
    }
    return 0;
  }
  const auto it = remembered().find(name);
  if (it == remembered().end()) return 0;
  std::vector<char> &line = replay_line();
  const size_t need = it->second.size() + 1;
  line.assign(need > (size_t)line_bufsize ? need : (size_t)line_bufsize, '\0');
  std::copy(it->second.begin(), it->second.end(), line.begin());
  tok_set(line.data());
  return 0;
}
