// The batch log: named after the batch do-file, opened in the current
// directory and attached to the Results stream.
#include "w/batchlog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/paths.h"
#include "w/msgbox.h"

char batch_log_path[BATCH_PATH_SIZE];
int batch_log_fd = -1;
static bool batch_log_markup = false;
static bool batch_log_lost_output = false;
char batch_job_name[BATCH_PATH_SIZE];

// Longest file name taken from the command, and longest first word.
constexpr size_t BATCH_NAME_MAX = 498;
constexpr size_t BATCH_WORD_MAX = 6;

static void copy_text(char *dst, size_t size, std::string_view text) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

int batch_log_name(char *path, size_t size, const char *command, bool markup) {
  const char *ext = markup ? ".qtag" : ".log";
  std::snprintf(path, size, "nuvra%s", ext);
  batch_job_name[0] = 0;
  std::string_view rest(command ? command : "");
  auto skip_blanks = [&rest] {
    size_t i = rest.find_first_not_of(' ');
    rest.remove_prefix(i == std::string_view::npos ? rest.size() : i);
  };
  skip_blanks();
  if (rest.empty()) return 1;
  copy_text(batch_job_name, sizeof batch_job_name, rest);

  size_t word_end = std::min(rest.find(' '), rest.size());
  if (word_end > BATCH_WORD_MAX) return 0;
  std::string_view word = rest.substr(0, word_end);
  if (word != "do" && word != "run") return 0;
  rest.remove_prefix(word_end);
  skip_blanks();
  if (rest.empty()) return 0;

  std::string_view name = rest;
  if (name.front() == '"') {
    name.remove_prefix(1);
    name = name.substr(0, std::min(name.find('"'), name.size()));
  }
  if (name.size() > BATCH_NAME_MAX) return 0;
  if (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  copy_text(batch_job_name, sizeof batch_job_name, name);

  size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  base = base.substr(0, std::min(base.find('.'), base.size()));
  std::snprintf(path, size, "%.*s%s", (int)base.size(), base.data(), ext);
  return 0;
}

int batch_log_open(const char *command, bool markup) {
  char msg[BATCH_PATH_SIZE + 32];
  if (batch_log_name(batch_log_path, sizeof batch_log_path, command, markup) == 1) {
    std::snprintf(msg, sizeof msg, "/b specified with no command\n");
  } else {
    int fd = -1;
    // The log replaces an older one by the file layer's rule, and is put in
    // place at once, so that it can be followed while the job runs and
    // outlives a job that dies.
    FileReplace log;
    if (!path_absolute(batch_log_path, sizeof batch_log_path) &&
        file_replace_begin(batch_log_path, FO_REPLACE, FILE_USER_MODE, &log) == 0 &&
        file_replace_publish(&log) == 0)
      fd = log.fd;
    if (fd >= 0) {
      qstream *results = out_stream();
      bool failed = !results || (markup ? qstream_qtag_log(results, fd, 1)
                                        : qstream_text_log(results, fd, 1));
      if (!failed) {
        batch_log_fd = fd;
        batch_log_markup = markup;
        return 0;
      }
      close(fd);
    }
    std::snprintf(msg, sizeof msg, "unable to open `%s'\n", batch_log_path);
  }
  startup_msg(msg);
  startup_msg(nullptr);
  return 1;
}

static void batch_log_say_lost() {
  if (batch_log_lost_output) return;
  batch_log_lost_output = true;
  if (out_results) file_error_on_results(693, batch_log_path);
  std::fflush(stdout);
  std::fprintf(stderr, "file %s I/O error on write\n", batch_log_path);
  std::fflush(stderr);
}

void batch_log_look_for_lost() {
  if (batch_log_fd >= 0 && out_results && qstream_log_disabled(out_results, batch_log_fd))
    batch_log_say_lost();
}

bool batch_log_lost() { return batch_log_lost_output; }

// The log is detached (its buffer written out) before its descriptor is
// closed, so the stream never writes into a descriptor reused later.
void batch_log_close() {
  if (batch_log_fd < 0) return;
  bool lost = false;
  if (out_results)
    (void)(batch_log_markup ? qstream_qtag_log(out_results, batch_log_fd, 2, &lost)
                            : qstream_text_log(out_results, batch_log_fd, 2, &lost));
  if (close(batch_log_fd) != 0 && errno != EINTR) lost = true;
  batch_log_fd = -1;
  if (lost) batch_log_say_lost();
}
