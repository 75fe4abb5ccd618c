#include "files/lp_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace tqr {
namespace {

// The most of the spooler's complaint kept: its first line is all that is shown.
constexpr size_t kMostSaid = 4096;

// Takes what the spooler has said so far, without waiting.
void TakeWhatItSaid(int fd, std::string& said) {
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    said.append(buffer,
                std::min(static_cast<size_t>(n), kMostSaid - std::min(kMostSaid, said.size())));
  }
}

}  // namespace

std::string FirstLineOfComplaint(std::string_view said) {
  while (!said.empty()) {
    const size_t end = std::min(said.find('\n'), said.size());
    std::string line;
    for (const char c : said.substr(0, end)) {
      const auto ch = static_cast<unsigned char>(c);
      if (ch >= ' ' && ch < 0x7F)
        line += c;
      else if (ch == '\t')
        line += ' ';
      else if (ch >= 0xC0)
        line += '?';  // a character outside ASCII (its UTF-8 lead byte)
    }
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos)
      return line.substr(first, line.find_last_not_of(' ') - first + 1);
    said.remove_prefix(std::min(end + 1, said.size()));
  }
  return "";
}

bool LpPrinter::Print(const std::string& text, std::string* error) {
  int pipe_fds[2];
  int said_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe to the printer: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(said_fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe from the printer: ") + std::strerror(errno);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return false;
  }
  fcntl(said_fds[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  // The spooler's own messages would write over the station's screen; what it says on
  // its error output comes back through a pipe, to be shown with a failure.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, said_fds[1], STDERR_FILENO);
  // A group of its own, so that ending a spooler that hangs ends whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char> name(program_.begin(), program_.end());
  name.push_back('\0');
  std::vector<char> queue(queue_.begin(), queue_.end());
  queue.push_back('\0');
  char destination[] = "-d";
  char* argv[] = {name.data(), queue_.empty() ? nullptr : destination, queue.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, name.data(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  close(said_fds[1]);
  std::string said;
  if (spawned != 0) {
    close(pipe_fds[1]);
    close(said_fds[0]);
    *error = "cannot start " + program_ + ": " + std::strerror(spawned);
    return false;
  }
  const double deadline = clock_.Now() + bound_;
  // A spooler that quits early must not take the station down with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  // The text goes in without blocking, so that a spooler that stops reading cannot
  // hold the station past the deadline.
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  bool written = true;
  bool late = false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(pipe_fds[1], text.data() + done, text.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
    } else if (errno == EAGAIN) {
      if (clock_.Now() >= deadline) {
        late = true;
        break;
      }
      TakeWhatItSaid(said_fds[0], said);
      clock_.Nap();
    } else if (errno != EINTR) {
      written = false;
      break;
    }
  }
  close(pipe_fds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  pid_t waited = 0;
  while (!late) {
    waited = waitpid(pid, &status, WNOHANG);
    if (waited != 0 && !(waited < 0 && errno == EINTR)) break;
    TakeWhatItSaid(said_fds[0], said);
    if (clock_.Now() >= deadline)
      late = true;
    else
      clock_.Nap();
  }
  TakeWhatItSaid(said_fds[0], said);
  close(said_fds[0]);
  if (late) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    *error = "the printer did not answer in time (" + program_ + " ended)";
    return false;
  }
  // Without a status we cannot say the listing was printed.
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = FirstLineOfComplaint(said);
    if (error->empty()) *error = "the printer is not ready (" + program_ + " failed)";
    return false;
  }
  if (!written) {
    *error = "the printer stopped taking the listing";
    return false;
  }
  return true;
}

}  // namespace tqr
