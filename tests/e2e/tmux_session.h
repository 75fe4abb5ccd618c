#pragma once
// Drives a program in a detached tmux session of 80 x 25 for end-to-end tests:
// keys go in with send-keys, the screen comes back with capture-pane.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tqr::e2e {

// Runs a command line without a shell's help for the arguments we build ourselves.
inline std::string Capture(const std::vector<std::string>& argv, int* status = nullptr) {
  // Output goes through a file, not a pipe: a tmux server started by the command
  // keeps its inherited descriptors, and a pipe would never see its end.
  FILE* out_file = std::tmpfile();
  if (out_file == nullptr) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = fileno(out_file);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::string out;
  std::rewind(out_file);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), out_file)) > 0) out.append(buf.data(), n);
  std::fclose(out_file);
  return out;
}

// How the pane is made: its size, its terminal type and any further environment.
struct PaneOptions {
  int width = 80;
  int height = 25;
  std::string term = "tmux-256color";
  std::vector<std::string> env;  // "NAME=value", given to the program
};

class TmuxSession {
 public:
  // Starts `command` (run by the shell inside the pane) in `directory`.
  TmuxSession(const std::string& name, const std::string& command,
              const std::filesystem::path& directory, const PaneOptions& pane = {})
      : socket_("tqr7400-e2e-" + name + "-" + std::to_string(getpid())),
        status_file_(std::filesystem::temp_directory_path() / (socket_ + ".status")) {
    std::filesystem::remove(status_file_);
    // remain-on-exit is set before the program starts, so even a program that ends
    // at once leaves its pane to be read. The exit status goes to a file: tmux does
    // not always fill in its own record of it.
    std::vector<std::string> args = {"-f",
                                     "/dev/null",
                                     "start-server",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit",
                                     "on",
                                     ";",
                                     "new-session",
                                     "-d",
                                     "-x",
                                     std::to_string(pane.width),
                                     "-y",
                                     std::to_string(pane.height),
                                     "-c",
                                     directory.string(),
                                     "-e",
                                     "LANG=C.UTF-8",
                                     "-e",
                                     "TERM=" + pane.term,
                                     "-e",
                                     "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& var : pane.env) {
      args.push_back("-e");
      args.push_back(var);
    }
    args.push_back(command + "; echo $? > " + status_file_.string());
    Tmux(std::move(args));
  }
  ~TmuxSession() {
    Tmux({"kill-server"});
    std::error_code ec;
    std::filesystem::remove(status_file_, ec);
  }

  std::string Tmux(std::vector<std::string> args, int* status = nullptr) const {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return Capture(args, status);
  }

  // tmux key names: "F6", "Enter", "Escape", "Up", "PageDown", or literal text with `literal`.
  void Send(const std::string& keys, bool literal = false) const {
    if (literal)
      Tmux({"send-keys", "-t", "0", "-l", keys});
    else
      Tmux({"send-keys", "-t", "0", keys});
  }
  void Type(const std::string& text) const { Send(text, true); }

  std::string Screen() const { return Tmux({"capture-pane", "-p", "-t", "0"}); }
  // The pane with its colours as SGR escape sequences ("\x1b[31m" for a red foreground).
  std::string ColouredScreen() const { return Tmux({"capture-pane", "-e", "-p", "-t", "0"}); }

  // Waits (polling, at most `seconds`) until the pane shows `text`.
  bool WaitFor(const std::string& text, double seconds = 15) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, seconds);
  }
  bool WaitForColoured(const std::string& text, double seconds = 15) const {
    return WaitUntil([&] { return ColouredScreen().find(text) != std::string::npos; }, seconds);
  }
  bool WaitGone(const std::string& text, double seconds = 15) const {
    return WaitUntil([&] { return Screen().find(text) == std::string::npos; }, seconds);
  }
  // Whether the program in the pane has ended (the pane stays, showing its output).
  bool Dead() const { return Tmux({"display-message", "-p", "-t", "0", "#{pane_dead}"}) == "1\n"; }
  // Waits until the program has ended and its exit status is known.
  bool WaitDead(double seconds = 15) const {
    return WaitUntil([&] { return Dead() && ExitStatus() >= 0; }, seconds);
  }
  // The exit status of the ended program, -1 while there is none.
  int ExitStatus() const {
    std::ifstream in(status_file_);
    int status = -1;
    if (!(in >> status)) return -1;
    return status;
  }

  // Polls `pred` until it holds or `seconds` pass.
  template <typename Pred>
  static bool WaitUntil(Pred pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
  }

 private:
  std::string socket_;
  std::filesystem::path status_file_;
};

}  // namespace tqr::e2e
