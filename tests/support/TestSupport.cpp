/*
 * Provides the shared test helpers: a temporary folder made by mkdtemp and removed recursively,
 * small file queries, bodies run in forked children, a switch of user inside such a child, and a
 * message service answering from a queue. InChildProcess underlies AsUser and AsUnprivilegedUser:
 * the child runs the body, writes its text into a pipe and leaves through _exit. The parent reads
 * to end of file, then reaps the child, so the text is complete before the exit status decides
 * whether it is returned.
 */
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavtest {

namespace {

// True when every folder on the way to `folder` lets other users pass through it.
bool OthersCanReach(const std::filesystem::path& folder) {
  // Walks up from `folder` to the root, which is recognised when parent_path returns the same
  // path; a folder that cannot be stat'ed counts as unreachable.
  for (std::filesystem::path p = folder;; p = p.parent_path()) {
    struct stat st {};
    // Only the others' search bit is checked: passing through a folder needs no read permission.
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (p == p.parent_path()) return true;
  }
}

}  // namespace

TempDir::TempDir(Reach reach) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // The /tmp fallback is used without checking it.
  if (reach == Reach::OtherUsers && !OthersCanReach(base)) base = "/tmp";
  std::string pattern = (base / "tavtest-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp replaces the six X's in place and creates the folder with mode 0700.
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string p = File(name);
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A missing or unreadable file gives "", the same as an empty one.
  if (!f) return {};
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int ModeOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return -1;
  // The mask keeps the setuid, setgid and sticky bits along with the permissions, e.g. st_mode
  // 0100644 gives 0644.
  return static_cast<int>(st.st_mode & 07777);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // directory_iterator leaves out "." and "..".
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Writes the whole text; the pipe is the child's only way to report.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string InChildProcess(const std::function<std::string()>& body) {
  int fds[2];
  // Nothing has been forked yet, so there is nothing to clean up.
  if (::pipe(fds) != 0) return "cannot make a pipe";
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return "cannot fork";
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    }
    WriteAll(fds[1], result);
    ::close(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result;
  char buffer[4096];
  ssize_t n;
  // The loop ends only at end of file, once every write end is closed. The parent closed its own
  // write end just before, so the end comes when the child exits. EINTR is retried and other
  // errors stop the read.
  while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n > 0) result.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(fds[0]);
  int status = 0;
  // waitpid is retried after a signal, so the status is that of the child.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A nonzero exit or death by a signal replaces any text that was read; the raw wait status is
  // shown.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child ended abnormally (status " + std::to_string(status) + ")";
  return result;
}

std::string AsUnprivilegedUser(const std::function<std::string()>& body) { return AsUser(kUnprivilegedId, body); }

std::string AsUser(unsigned id, const std::function<std::string()>& body, unsigned group) {
  // Capturing by reference works because InChildProcess runs the lambda before it returns.
  return InChildProcess([&]() -> std::string {
    const gid_t groups[] = {static_cast<gid_t>(group)};
    // The switch happens only as root; otherwise the body runs as the current user. setresgid and
    // setresuid set the real, effective and saved IDs, so the child cannot get root back. Groups
    // are set before the IDs, while privilege remains.
    if (::geteuid() == 0 && (::setgroups(group != 0 ? 1 : 0, groups) != 0 || ::setresgid(id, id, id) != 0 ||
                             ::setresuid(id, id, id) != 0))
      return "cannot become the unprivileged user";
    return body();
  });
}

void GiveToUnprivilegedUser(const std::string& path) {
  if (::geteuid() != 0) return;
  auto give = [](const std::filesystem::path& p) {
    // lchown changes a link itself, not its target.
    if (::lchown(p.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
      throw std::runtime_error("cannot hand " + p.string() + " to the unprivileged user");
  };
  give(path);
  // symlink_status keeps a link to a folder from being entered; the recursive iterator does not
  // follow links by default either.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path)))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) give(entry.path());
}

std::string DataPath(const std::string& relative) { return std::string(TAV_TEST_DATA_DIR) + "/" + relative; }

int ScriptedMessageService::MessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                                       TMsgButtons buttons, int defaultButton) {
  // The box is recorded before DuringBox runs, so that callback sees it in Boxes.
  Boxes.push_back({text, caption, kind, buttons, defaultButton});
  if (DuringBox) DuringBox();
  // Queued answers are used first in, first out.
  if (!Answers.empty()) {
    int a = Answers.front();
    Answers.pop_front();
    return a;
  }
  // With no answer queued, an explicit default wins; otherwise Ok and OkCancel give mrOk and every
  // other button set gives mrYes.
  if (defaultButton != mrNone) return defaultButton;
  return buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel ? mrOk : mrYes;
}

}  // namespace tavtest
