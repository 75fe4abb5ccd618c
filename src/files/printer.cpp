/*
 * Runs the print spooler as a child process without a shell, feeds it the listing through a pipe
 * on its standard input, and judges the print by its exit status. The write end is closed before
 * the wait, so the spooler sees the end of its input and can exit.
 */
#include "files/printer.h"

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
  // Both ends close on exec; the spooler gets only the read end, through the dup2 onto its
  // standard input, which clears that flag on the new descriptor.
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
  std::vector<char> name(program_.begin(), program_.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, name.data(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its read end so that, once the spooler quits, the pipe has no reader and a
  // write fails with EPIPE instead of filling the pipe.
  close(pipe_fds[0]);
  if (spawned != 0) {
    close(pipe_fds[1]);
    *error = "cannot start " + program_ + ": " + std::strerror(spawned);
    return false;
  }
  // A spooler that quits early must not take the station down with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  bool written = true;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(pipe_fds[1], text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  close(pipe_fds[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  pid_t waited;
  // Retries only on EINTR; a wait that fails otherwise leaves `waited` unequal to pid, which
  // counts as a failure below.
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // Without a status we cannot say the listing was printed.
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the printer is not ready (" + program_ + " failed)";
    return false;
  }
  // A short write is reported only when the spooler itself exited with 0.
  if (!written) {
    *error = "the printer stopped taking the listing";
    return false;
  }
  return true;
}

}  // namespace tqr
