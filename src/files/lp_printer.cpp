#include "files/lp_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace tqr {

bool LpPrinter::Print(const std::string& text, std::string* error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe to the printer: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  // The spooler's own messages would write over the station's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that ending a spooler that hangs ends whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char> name(program_.begin(), program_.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, name.data(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (spawned != 0) {
    close(pipe_fds[1]);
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
    if (clock_.Now() >= deadline)
      late = true;
    else
      clock_.Nap();
  }
  if (late) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    *error = "the printer did not answer in time (" + program_ + " ended)";
    return false;
  }
  // Without a status we cannot say the listing was printed.
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the printer is not ready (" + program_ + " failed)";
    return false;
  }
  if (!written) {
    *error = "the printer stopped taking the listing";
    return false;
  }
  return true;
}

}  // namespace tqr
