#include "console/ncurses_console.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstring>

#include "console/cp437.h"
#include "console/keys.h"

namespace tqr {
namespace {

// What a signal handler needs to give the terminal back, prepared while it is safe.
char g_restore[256];
size_t g_restore_length = 0;
termios g_saved_termios;
bool g_have_termios = false;

void AppendCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const size_t n = std::strlen(cap);
  if (g_restore_length + n >= sizeof g_restore) return;
  std::memcpy(g_restore + g_restore_length, cap, n);
  g_restore_length += n;
}

// Only async-signal-safe calls: write, tcsetattr, signal, raise.
extern "C" void RestoreTerminalAndDie(int sig) {
  if (g_restore_length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_restore, g_restore_length);
    (void)ignored;
  }
  if (g_have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The station's colour numbers 0 to 7 in curses' order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { None, Eight, Sixteen };
ColourMode g_colour_mode = ColourMode::None;

void SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    g_colour_mode = ColourMode::Sixteen;
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg),
                  static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)), kCursesColour[bg]);
  } else if (COLOR_PAIRS >= 65) {
    g_colour_mode = ColourMode::Eight;
    for (int fg = 0; fg < 8; ++fg)
      for (int bg = 0; bg < 8; ++bg)
        init_pair(static_cast<short>(1 + fg * 8 + bg), kCursesColour[fg], kCursesColour[bg]);
  }
}

cchar_t ToCursesCell(const Cell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (g_colour_mode) {
    case ColourMode::Sixteen:
      pair = static_cast<short>(1 + cell.fg * 8 + cell.bg);
      break;
    case ColourMode::Eight:
      pair = static_cast<short>(1 + (cell.fg & 7) * 8 + cell.bg);
      if (cell.fg >= 8) attrs |= A_BOLD;
      break;
    case ColourMode::None:
      if (cell.bg == kWhite) attrs |= A_REVERSE;
      break;
  }
  cchar_t out;
  setcchar(&out, text, attrs, pair, nullptr);
  return out;
}

std::string DecodeKeyCode(wint_t code) {
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10)))
    return key::F(static_cast<int>(code - KEY_F(0)));
  switch (code) {
    case KEY_UP:
      return key::kUp;
    case KEY_DOWN:
      return key::kDown;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_PPAGE:
      return key::kPageUp;
    case KEY_NPAGE:
      return key::kPageDown;
    case KEY_HOME:
      return key::kHome;
    case KEY_END:
      return key::kEnd;
    case KEY_IC:
      return key::kInsert;
    case KEY_DC:
      return key::kDelete;
    case KEY_BACKSPACE:
      return key::kBackspace;
    case KEY_ENTER:
      return key::kEnter;
    default:
      return "";
  }
}

std::string DecodeCharacter(wint_t ch) {
  switch (ch) {
    case L'\n':
    case L'\r':
      return key::kEnter;
    case 127:
    case 8:
      return key::kBackspace;
    default:
      if (ch < 128) return std::string(1, static_cast<char>(ch));
      return "";  // not a key of the station's keyboard
  }
}

}  // namespace

std::unique_ptr<NcursesConsole> NcursesConsole::Start(std::string* error) {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "the station needs a terminal on its standard input and output";
    return nullptr;
  }
  g_have_termios = tcgetattr(STDIN_FILENO, &g_saved_termios) == 0;
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    const char* term = std::getenv("TERM");
    *error = std::string("cannot drive the terminal type \"") + (term ? term : "") + "\"";
    return nullptr;
  }
  set_escdelay(25);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  curs_set(0);
  leaveok(stdscr, TRUE);
  SetUpColours();

  g_restore_length = 0;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);
  struct sigaction action {};
  action.sa_handler = RestoreTerminalAndDie;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaction(sig, &action, nullptr);

  return std::unique_ptr<NcursesConsole>(new NcursesConsole());
}

NcursesConsole::~NcursesConsole() {
  Present();  // the last screen (cleared on quitting) reaches terminals without an alternate screen
  for (int sig : kSignals) std::signal(sig, SIG_DFL);
  curs_set(1);
  endwin();
  g_restore_length = 0;
}

bool NcursesConsole::TooSmall() const {
  return LINES < kRows || COLS < kCols;
}

void NcursesConsole::Present() {
  if (TooSmall()) {
    if (!small_note_) {
      small_note_ = true;
      erase();
      // Short lines: the window may be narrow.
      mvprintw(0, 0, "The TQR7400 station needs");
      mvprintw(1, 0, "a terminal of 80 x 25;");
      mvprintw(2, 0, "this one is %d x %d.", COLS, LINES);
      mvprintw(3, 0, "Please enlarge it.");
      leaveok(stdscr, TRUE);
      curs_set(0);
      refresh();
    }
    return;
  }
  bool changed = false;
  if (small_note_) {
    small_note_ = false;
    clearok(curscr, TRUE);
    shown_version_ = ~uint64_t{0};
    shown_cursor_ = -2;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        shown_[(r - 1) * kCols + (c - 1)] = At(r, c);
        const cchar_t cc = ToCursesCell(At(r, c));
        mvadd_wch(r - 1, c - 1, &cc);
      }
    shown_valid_ = true;
    changed = true;
  } else if (Version() != shown_version_) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        const Cell& cell = At(r, c);
        Cell& seen = shown_[(r - 1) * kCols + (c - 1)];
        if (shown_valid_ && cell == seen) continue;
        seen = cell;
        const cchar_t cc = ToCursesCell(cell);
        mvadd_wch(r - 1, c - 1, &cc);
        changed = true;
      }
    shown_valid_ = true;
  }
  shown_version_ = Version();
  const int cursor = CursorVisible() ? Row() * 100 + (Col() > kCols ? kCols : Col()) : -1;
  if (cursor != shown_cursor_) {
    if (cursor < 0) {
      leaveok(stdscr, TRUE);
      curs_set(0);
    } else {
      leaveok(stdscr, FALSE);
      curs_set(1);
    }
    shown_cursor_ = cursor;
    changed = true;
  }
  if (cursor >= 0) move(cursor / 100 - 1, cursor % 100 - 1);
  if (changed) refresh();
}

void NcursesConsole::Poll(int wait_ms) {
  for (;;) {
    wtimeout(stdscr, wait_ms);
    wint_t ch = 0;
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) {
      // A terminal that went away without a hangup signal would turn every wait
      // into a busy loop: end as a hangup would.
      pollfd keyboard{STDIN_FILENO, POLLIN, 0};
      if (poll(&keyboard, 1, 0) > 0 && (keyboard.revents & (POLLHUP | POLLERR | POLLNVAL)))
        std::raise(SIGHUP);
      return;
    }
    wait_ms = 0;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        // Too small: show the note afresh; big enough: repaint everything.
        small_note_ = !TooSmall();
        continue;
      }
      std::string key = DecodeKeyCode(ch);
      if (!key.empty()) pending_.push_back(std::move(key));
    } else {
      std::string key = DecodeCharacter(ch);
      if (!key.empty()) pending_.push_back(std::move(key));
    }
  }
}

std::string NcursesConsole::ReadKey() {
  Present();
  if (pending_.empty()) Poll(0);
  Present();
  if (TooSmall() || pending_.empty()) return "";
  std::string key = pending_.front();
  pending_.pop_front();
  return key;
}

void NcursesConsole::Idle() {
  Present();
  if (!pending_.empty() && !TooSmall()) return;
  Poll(20);
  Present();
}

void NcursesConsole::IdleFor(double seconds) {
  Present();
  if (!pending_.empty() && !TooSmall()) return;
  const double ms = seconds * 1000.0;
  Poll(ms <= 0 ? 0 : ms >= 1000.0 ? 1000 : static_cast<int>(ms + 0.5));
  Present();
}

void NcursesConsole::Bell() {
  beep();
}

}  // namespace tqr
