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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tqr::e2e {

// One cell of the pane as the terminal shows it: the character (UTF-8) and its
// colours in the station's numbering (0 black, 1 blue, 4 red, 7 white, 15 bright
// white; a bold foreground below 8 counts as its bright colour, as on a terminal of 8
// colours), -1 for the terminal's default colour.
struct PaneCell {
  std::string text;
  int fg = -1;
  int bg = -1;
};

// Reads `capture-pane -e -p` output (text with SGR escape sequences) into rows of cells.
inline std::vector<std::vector<PaneCell>> ParseStyledPane(const std::string& captured) {
  // ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the
  // station's (black, blue, green, cyan, red, magenta, brown, white).
  static constexpr int kFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  auto from_index = [](int n) { return n < 8 ? kFromAnsi[n] : n < 16 ? 8 + kFromAnsi[n - 8] : n; };
  std::vector<std::vector<PaneCell>> rows(1);
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
  for (size_t i = 0; i < captured.size();) {
    const unsigned char ch = static_cast<unsigned char>(captured[i]);
    if (ch == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (ch == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      const size_t end = captured.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> params;
        std::string number;
        for (size_t j = i + 2; j <= end; ++j) {
          if (captured[j] == ';' || j == end) {
            params.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += captured[j];
          }
        }
        for (size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if (p == 0)
            fg = bg = -1, bold = reverse = false;
          else if (p == 1)
            bold = true;
          else if (p == 22)
            bold = false;
          else if (p == 7)
            reverse = true;
          else if (p == 27)
            reverse = false;
          else if (p >= 30 && p <= 37)
            fg = kFromAnsi[p - 30];
          else if (p == 39)
            fg = -1;
          else if (p >= 40 && p <= 47)
            bg = kFromAnsi[p - 40];
          else if (p == 49)
            bg = -1;
          else if (p >= 90 && p <= 97)
            fg = 8 + kFromAnsi[p - 90];
          else if (p >= 100 && p <= 107)
            bg = 8 + kFromAnsi[p - 100];
          else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (p == 38 ? fg : bg) = from_index(params[k + 2]);
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    size_t length = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
    PaneCell cell{captured.substr(i, length), fg, bg};
    if (bold && cell.fg >= 0 && cell.fg < 8) cell.fg += 8;
    if (reverse) std::swap(cell.fg, cell.bg);
    rows.back().push_back(cell);
    i += length;
  }
  return rows;
}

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

// Polls `pred` until it holds, for at most `seconds`.
template <typename Pred>
bool WaitUntil(Pred pred, double seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pred();
}

// The process below `pid` (at any depth) whose name is `name`, or "" when there is none.
inline std::string DescendantNamed(const std::string& pid, const std::string& name) {
  std::istringstream children(Capture({"pgrep", "-P", pid}));
  for (std::string child; children >> child;) {
    if (Capture({"ps", "-o", "comm=", "-p", child}) == name + "\n") return child;
    const std::string found = DescendantNamed(child, name);
    if (!found.empty()) return found;
  }
  return "";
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
      : socket_("tqr7400-e2e-" + name + "-" + std::to_string(getpid()) + "-" +
                std::to_string(Sessions()++)),
        status_file_(std::filesystem::temp_directory_path() / (socket_ + ".status")) {
    std::filesystem::remove(status_file_);
    // remain-on-exit is set before the program starts, so even a program that ends
    // at once leaves its pane to be read. The exit status goes to a file: tmux does
    // not always fill in its own record of it.
    std::vector<std::string> args = {
        "-f", "/dev/null", "start-server", ";", "set-option", "-g", "remain-on-exit", "on", ";",
        // Panes take TERM from this option, not from -e.
        "set-option", "-g", "default-terminal", pane.term, ";", "new-session", "-d", "-x",
        std::to_string(pane.width), "-y", std::to_string(pane.height), "-c", directory.string(),
        "-e", "LANG=C.UTF-8", "-e", "ASAN_OPTIONS=detect_leaks=0"};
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
  // The screen with its colours, cell by cell; rows and columns count from 0.
  std::vector<std::vector<PaneCell>> Cells() const {
    return ParseStyledPane(Tmux({"capture-pane", "-e", "-N", "-p", "-t", "0"}));
  }
  // The process id of the program `name` running in the pane, or "" when there is none.
  std::string PidOf(const std::string& name) const {
    const std::string pane = Tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"});
    return DescendantNamed(pane.substr(0, pane.find('\n')), name);
  }
  // Ends the tmux server and with it the pane's terminal: a hangup for the program.
  void KillServer() const { Tmux({"kill-server"}); }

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

 private:
  // A server of its own for every session: a server being ended may still answer on
  // its socket for a moment.
  static int& Sessions() {
    static int count = 0;
    return count;
  }

  std::string socket_;
  std::filesystem::path status_file_;
};

}  // namespace tqr::e2e
