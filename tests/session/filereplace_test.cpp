// Replacing files: what a name points at survives (mode, owner, links,
// devices, fifos), refusals come at once, and a failed or abandoned write
// leaves the old file and no temporary.  Reading refuses special files.
#include "engine/session/filereplace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/session/filelayer.h"
#include "session/session_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

class FileReplacing : public SessionDir {
 protected:
  // Names in the folder that begin with a dot: temporaries left behind.
  int hidden_files(const std::string &folder) {
    int n = 0;
    for (auto &e : fs::recursive_directory_iterator(folder))
      if (e.path().filename().string()[0] == '.') ++n;
    return n;
  }
  // Writes text through the routine; the code of begin, else of commit.
  static int replace_with(const std::string &name, const std::string &text, int flags = FO_REPLACE) {
    FileReplace r;
    if (int rc = file_replace_begin(name.c_str(), flags, FILE_USER_MODE, &r)) return rc;
    if (write(r.fd, text.data(), text.size()) != (ssize_t)text.size()) {
      file_replace_abort(&r);
      return -1;
    }
    return file_replace_commit(&r);
  }
};

TEST_F(FileReplacing, ARegularFileKeepsItsModeAndOwner) {
  write_file("private.txt", "old");
  ASSERT_EQ(chmod("private.txt", 0600), 0);
  EXPECT_EQ(replace_with("private.txt", "new"), 0);
  EXPECT_EQ(read_file("private.txt"), "new");
  struct stat st;
  ASSERT_EQ(stat("private.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (geteuid() == 0) {
    // Root may give the new file the old one's owner and group.
    write_file("theirs.txt", "old");
    ASSERT_EQ(chown("theirs.txt", 65534, 65534), 0);
    ASSERT_EQ(chmod("theirs.txt", 0640), 0);
    EXPECT_EQ(replace_with("theirs.txt", "new"), 0);
    ASSERT_EQ(stat("theirs.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // A new file: the mode asked for, less the umask.
  mode_t old = umask(022);
  EXPECT_EQ(replace_with("fresh.txt", "x"), 0);
  umask(old);
  ASSERT_EQ(stat("fresh.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(hidden_files(dir), 0);
}

TEST_F(FileReplacing, ALinkStaysALinkAndItsFinalTargetIsReplaced) {
  fs::create_directories("a/b");
  write_file("a/b/target.txt", "old");
  fs::create_symlink("b/target.txt", "a/hop");       // relative to its own folder
  fs::create_symlink("a/hop", "link.txt");           // a chain of two links
  fs::create_symlink("a/b/made.txt", "dangling.txt");  // a target yet to be made
  EXPECT_EQ(replace_with("link.txt", "new"), 0);
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_TRUE(fs::is_symlink("a/hop"));
  EXPECT_EQ(read_file("a/b/target.txt"), "new");
  EXPECT_EQ(replace_with("dangling.txt", "made"), 0);
  EXPECT_TRUE(fs::is_symlink("dangling.txt"));
  EXPECT_EQ(read_file("a/b/made.txt"), "made");
  EXPECT_EQ(hidden_files(dir), 0);
  // Without replace a link is an existing name, even a dangling one.
  fs::create_symlink("a/b/none.txt", "dangling2.txt");
  EXPECT_EQ(replace_with("dangling2.txt", "x", 0), 602);
  EXPECT_FALSE(fs::exists("a/b/none.txt"));
  // A loop of links cannot be written.
  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  EXPECT_EQ(replace_with("loop1", "x"), 603);
}

TEST_F(FileReplacing, SpecialFilesAreWrittenInPlaceOrRefusedAtOnce) {
  ASSERT_EQ(mkdir("folder", 0755), 0);
  EXPECT_EQ(replace_with("folder", "x"), 603);
  EXPECT_TRUE(fs::is_directory("folder"));

  // A fifo without a reader: 603 at once, the fifo still there.
  ASSERT_EQ(mkfifo("lonely", 0644), 0);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(replace_with("lonely", "x"), 603);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_TRUE(fs::is_fifo("lonely"));

  // A fifo with a reader receives the bytes and stays a fifo.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  std::string got;
  std::thread reader([&] { got = read_file(path("pipe")); });
  FileReplace r;
  int rc = 603;
  for (int i = 0; i < 200 && rc == 603; ++i) {
    rc = file_replace_begin("pipe", FO_REPLACE, FILE_USER_MODE, &r);
    if (rc == 603) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(rc, 0);
  EXPECT_TRUE(r.temp.empty());
  ASSERT_EQ(write(r.fd, "bytes", 5), 5);
  EXPECT_EQ(file_replace_commit(&r), 0);
  reader.join();
  EXPECT_EQ(got, "bytes");
  EXPECT_TRUE(fs::is_fifo("pipe"));

  // A socket cannot be opened for writing.
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path("sock").c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  EXPECT_EQ(replace_with("sock", "x"), 603);
  EXPECT_TRUE(fs::is_socket("sock"));
  close(s);
  EXPECT_EQ(hidden_files(dir), 0);
}

// A copy of the null device, made where that is allowed: written in place by
// the routine and by the file layer's open for writing, never replaced.
TEST_F(FileReplacing, ADeviceStaysADevice) {
  if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no mknod here";
  EXPECT_EQ(replace_with("null", "gone"), 0);
  EXPECT_TRUE(fs::is_character_file("null"));
  char name[] = "null";
  int fd = file_open(name, FO_WRITE | FO_REPLACE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "gone", 4), 4);
  EXPECT_EQ(file_close(fd), 0);
  EXPECT_TRUE(fs::is_character_file("null"));
  EXPECT_EQ(hidden_files(dir), 0);
}

TEST_F(FileReplacing, AnAbandonedOrRefusedWriteKeepsTheOldFile) {
  write_file("keep.txt", "old");
  FileReplace r;
  ASSERT_EQ(file_replace_begin("keep.txt", FO_REPLACE, FILE_USER_MODE, &r), 0);
  ASSERT_EQ(write(r.fd, "half", 4), 4);
  file_replace_abort(&r);
  EXPECT_EQ(read_file("keep.txt"), "old");
  EXPECT_EQ(replace_with("keep.txt", "x", 0), 602);
  EXPECT_EQ(read_file("keep.txt"), "old");
  // Through the file layer: abandoning a descriptor never puts it in place.
  char name[] = "keep.txt";
  int fd = file_open(name, FO_WRITE | FO_REPLACE);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "half", 4), 4);
  file_abandon(fd);
  EXPECT_EQ(read_file("keep.txt"), "old");
  EXPECT_EQ(hidden_files(dir), 0);
  // A read-only file is not replaced behind its owner's back (as root every
  // file is writable, so this runs as another user).
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  write_file("locked.txt", "old");
  ASSERT_EQ(chmod("locked.txt", 0444), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown("locked.txt", 65534, 65534), 0);
  }
  int rc = run_unprivileged([&] { return replace_with(path("locked.txt"), "new") == 608 ? 0 : 1; });
  if (rc < 0) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file("locked.txt"), "old");
}

// A writer killed before its file is complete leaves no temporary: it has no
// name while it is written where the file system allows that, and a named
// one (which holds the host and the process id) is removed by the next
// replacement of the same target once its process is gone.
TEST_F(FileReplacing, AKilledWriterLeavesNoTemporaryBehind) {
  write_file("kept.txt", "old");
  // The writer: begins the replacement, writes, and is killed before the end.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileReplace r;
    if (file_replace_begin("kept.txt", FO_REPLACE, FILE_USER_MODE, &r) != 0) _exit(1);
    if (write(r.fd, "half of the new", 15) != 15) _exit(1);
    // Where an unnamed temporary was made, nothing new is in the folder.
    if (r.unnamed && hidden_files(".") != 0) _exit(2);
    raise(SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended with " << WEXITSTATUS(status);
  EXPECT_EQ(read_file("kept.txt"), "old");

  // Temporaries of processes of this host that are gone, one of a process
  // that runs, one of another host and one of another target.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string gone = std::to_string(child), alive = std::to_string(getppid());
  const std::string stale = ".kept.txt~" + std::string(host) + "~" + gone + "~a1b2c3";
  const std::string running = ".kept.txt~" + std::string(host) + "~" + alive + "~d4e5f6";
  const std::string remote = ".kept.txt~otherhost~" + gone + "~g7h8i9";
  const std::string other = ".other.txt~" + std::string(host) + "~" + gone + "~j1k2l3";
  for (const std::string &n : {stale, running, remote, other}) write_file(n, "litter");
  EXPECT_EQ(replace_with("kept.txt", "new"), 0);
  EXPECT_EQ(read_file("kept.txt"), "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(remote));
  EXPECT_TRUE(fs::exists(other));
  for (const std::string &n : {running, remote, other}) fs::remove(n);
  // Whatever kind of temporary the killed writer had, nothing is left now.
  EXPECT_EQ(hidden_files(dir), 0);

  // A temporary with a name from the start is named by host and process.
  FileReplace r;
  ASSERT_EQ(file_replace_begin_named("kept.txt", FO_REPLACE, FILE_USER_MODE, &r), 0);
  EXPECT_FALSE(r.unnamed);
  EXPECT_EQ(fs::path(r.temp).filename().string().rfind(
                ".kept.txt~" + std::string(host) + "~" + std::to_string(getpid()) + "~", 0),
            0u)
      << r.temp;
  ASSERT_EQ(write(r.fd, "named", 5), 5);
  EXPECT_EQ(file_replace_commit(&r), 0);
  EXPECT_EQ(read_file("kept.txt"), "named");
  EXPECT_EQ(hidden_files(dir), 0);
}

// A log is put in place as soon as it is made and then grows.
TEST_F(FileReplacing, APublishedFileIsInPlaceWhileItIsWritten) {
  write_file("job.log", "old log");
  FileReplace r;
  ASSERT_EQ(file_replace_begin("job.log", FO_REPLACE, FILE_USER_MODE, &r), 0);
  ASSERT_EQ(file_replace_publish(&r), 0);
  EXPECT_EQ(read_file("job.log"), "");
  ASSERT_EQ(write(r.fd, "line\n", 5), 5);
  EXPECT_EQ(read_file("job.log"), "line\n");
  EXPECT_EQ(file_replace_commit(&r), 0);
  EXPECT_EQ(hidden_files(dir), 0);
}

// Binary readers refuse anything but a regular file at once; text readers
// may read a fifo; nobody reads a folder.
TEST_F(FileReplacing, ReadersRefuseSpecialFilesWithoutWaiting) {
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  ASSERT_EQ(mkdir("folder", 0755), 0);
  OutputRecorder rec;
  char pipe_name[] = "pipe", folder_name[] = "folder";
  EXPECT_EQ(file_open(pipe_name, FO_READ), -603);
  EXPECT_EQ(shown_text(rec), "file pipe could not be opened");
  EXPECT_EQ(file_open(folder_name, FO_READ | FO_QUIET), -603);
  EXPECT_EQ(file_open(folder_name, FO_READ | FO_TEXT | FO_QUIET), -603);
  char dev[] = "/dev/null";
  EXPECT_EQ(file_open(dev, FO_READ | FO_QUIET), -603);
  int fd = file_open(dev, FO_READ | FO_TEXT | FO_QUIET);
  EXPECT_GE(fd, 0);
  file_close(fd);

  std::thread writer([&] { write_file(path("pipe"), "text\n"); });
  fd = file_open(pipe_name, FO_READ | FO_TEXT);
  ASSERT_GE(fd, 0);
  char buf[8] = {};
  EXPECT_EQ(read(fd, buf, sizeof buf), 5);
  file_close(fd);
  writer.join();
  EXPECT_STREQ(buf, "text\n");
}
