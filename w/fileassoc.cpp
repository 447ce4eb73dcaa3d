// Desktop entries and the MIME description that associate the program's
// files with the windowed program.  Each file is written beside its old
// version and moved into place; the databases of the desktop are updated
// afterwards when their tools exist, their results ignored.
#include "w/fileassoc.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"

// Registration runs from register_file_types, which picks the executable, builds one desktop entry
// per row of the classes table and one MIME description from the same table, then runs the
// desktop's database tools. The entry and the description of a class must name the same MIME type,
// and both take it from its row. Failed steps report nothing and mostly let the rest go on, but
// without an executable path or an applications folder nothing is written.
extern char **environ;

namespace {

// A row sets at most one of edit and print. With both, desktop_entry would add the second Actions
// line after the Edit group had begun, where it no longer belongs to the main entry.
struct AssocClass {
  const char *id, *name, *mime, *pattern, *open;
  const char *icon;  // "" for none
  bool edit;         // an Edit action (doedit)
  bool print;        // the graph's print actions
};

const AssocClass classes[] = {
    {"Nuvra10Do", "Nuvra Do-file", "application/x-nuvra-do", "*.do", "do", "", true, false},
    {"Nuvra10Qtag", "Nuvra Qtag document", "application/x-nuvra-qtag", "*.qtag", "view", "", true,
     false},
    {"Nuvra10Data", "Nuvra Dataset", "application/x-nuvra-data", "*.dta", "use", "nuvra10-data",
     false, false},
    {"Nuvra10Graph", "Nuvra Graph", "application/x-nuvra-graph", "*.gph", "graph use",
     "nuvra10-graph", false, true},
};

// Entries of the older release, removed by a registration that writes.
const char *const older[] = {"NuvraData", "NuvraGraph"};

bool write_file(const std::string &path, const std::string &text) {
  return file_replace_write(path.c_str(), text, 0644, nullptr) == 0;
}

// Makes each missing folder along the path, as mkdir makes one level only. For "/a/b" the cut
// points are p = 2 ("/a") and p = 4 ("/a/b"); starting at 1 keeps the leading slash from giving an
// empty name.
bool make_dirs(const std::string &path) {
  for (size_t p = 1; p <= path.size(); ++p) {
    if (p < path.size() && path[p] != '/') continue;
    const std::string part = path.substr(0, p);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file of that name, so only this stat proves that the last
  // part is a folder. An empty path skips the loop and fails here.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string self_exe() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

std::string desktop_entry(const AssocClass &c, const std::string &exe) {
  std::string t = "[Desktop Entry]\nType=Application\nName=";
  t += c.name;
  t += "\nExec=" + assoc_exec_line(exe, std::string(c.open) + " %f");
  t += "\nMimeType=" + std::string(c.mime) + ";\nNoDisplay=true\nTerminal=false\n";
  // Icon has to come before the action groups below, because a key belongs to the last group
  // header above it.
  if (*c.icon) t += "Icon=" + std::string(c.icon) + "\n";
  if (c.edit) t += "Actions=Edit;\n\n[Desktop Action Edit]\nName=Edit\nExec=" +
                   assoc_exec_line(exe, "doedit %f") + "\n";
  if (c.print)
    t += "Actions=print;printdefault;\n\n[Desktop Action print]\nName=Print\nExec=" +
         assoc_exec_line(exe, "/k200 gr_print %f") +
         "\n\n[Desktop Action printdefault]\nName=Print to default\nExec=" +
         assoc_exec_line(exe, "/k200 gr_print %f default") + "\n";
  return t;
}

// The table's text goes into the XML unescaped, so a new row must not hold "&", "<" or a double
// quote in these fields.
std::string mime_file() {
  std::string t =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const AssocClass &c : classes) {
    t += "  <mime-type type=\"" + std::string(c.mime) + "\">\n    <comment>" + c.name +
         "</comment>\n    <glob pattern=\"" + c.pattern + "\"/>\n  </mime-type>\n";
  }
  return t + "</mime-info>\n";
}

// Runs a desktop database tool on folder when it is installed.
void run_tool(const char *tool, const std::string &folder) {
  char *argv[] = {const_cast<char *>(tool), const_cast<char *>(folder.c_str()), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawnp(&pid, tool, &fa, nullptr, argv, environ) == 0) {
    int status;
    // The wait is repeated only when a signal interrupts it. Waiting reaps the child and lets the
    // MIME update finish before the desktop update starts.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&fa);
}

}  // namespace

std::string assoc_data_home() {
  if (const char *x = getenv("XDG_DATA_HOME"); x && *x) return x;
  const char *home = getenv("HOME");
  return std::string(home ? home : "") + "/.local/share";
}

std::string assoc_exec_line(const std::string &exe, const std::string &words) {
  // The program's path in double quotes with `"`, backquote, `$` and `\`
  // escaped; the key file's own level doubles each backslash again.
  std::string q = "\"";
  for (char ch : exe) {
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') q += '\\';
    q += ch;
  }
  q += '"';
  std::string out;
  // For the path /opt/a$b the first loop gives "/opt/a\$b" within quotes and this one
  // "/opt/a\\$b". A backslash in the path itself ends up as four.
  for (char ch : q) {
    if (ch == '\\') out += '\\';
    out += ch;
  }
  return out + " " + words;
}

void register_file_types(bool force, const std::string &exe_given) {
  const std::string home = assoc_data_home();
  const std::string apps = home + "/applications";
  struct stat st;
  // The dataset entry alone is the mark of an earlier registration. If another class's entry is
  // lost, only a forced call writes it again.
  if (stat((apps + "/Nuvra10Data.desktop").c_str(), &st) == 0 && !force) return;
  const std::string exe = exe_given.empty() ? self_exe() : exe_given;
  if (exe.empty()) return;
  if (!make_dirs(apps)) return;
  bool wrote = false;
  // The |= evaluates its right side even when wrote is already true, so one failure or success
  // does not stop the other entries.
  for (const AssocClass &c : classes)
    wrote |= write_file(apps + "/" + c.id + ".desktop", desktop_entry(c, exe));
  for (const char *o : older) (void)unlink((apps + "/" + o + ".desktop").c_str());
  const std::string mime = home + "/mime";
  if (make_dirs(mime + "/packages")) wrote |= write_file(mime + "/packages/nuvra10.xml", mime_file());
  if (!wrote) return;
  // The tool takes the mime folder itself, the parent of packages, where the description was
  // written.
  run_tool("update-mime-database", mime);
  run_tool("update-desktop-database", apps);
}
