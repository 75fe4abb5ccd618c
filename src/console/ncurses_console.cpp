#include "console/ncurses_console.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "console/cp437.h"
#include "console/extra_keys.h"
#include "console/key_decoding.h"
#include "console/keys.h"

namespace tqr {
namespace {

// What a signal handler needs to give the terminal back, prepared while it is safe.
char g_restore[256];
size_t g_restore_length = 0;
termios g_saved_termios;
bool g_have_termios = false;

// The terminal's string capability `name`; nullptr when it has none.
const char* Capability(const char* name) {
  const char* cap = tigetstr(const_cast<char*>(name));
  return cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
}

void AppendCapability(const char* name) {
  const char* cap = Capability(name);
  if (cap == nullptr) return;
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

// Signals that end the station from outside. The handler only notes the signal and
// wakes the front end's wait; the station gets its last word (keeping a changed
// program) where it reads keys. A second signal, or a station that does not come
// back to its keys within the grace time, ends at once. SIGQUIT always ends at once.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr unsigned kEndingGraceSeconds = 10;
volatile sig_atomic_t g_ending_signal = 0;

// A byte in this pipe ends the front end's wait: written by the signal handlers.
int g_wake[2] = {-1, -1};

void Wake() {
  if (g_wake[1] < 0) return;
  const char byte = 0;
  ssize_t ignored = write(g_wake[1], &byte, 1);
  (void)ignored;
}

extern "C" void NoteEndingSignal(int sig) {
  if (g_ending_signal != 0) {
    RestoreTerminalAndDie(sig);  // ends once this handler returns
    return;
  }
  const int saved_errno = errno;
  g_ending_signal = sig;
  alarm(kEndingGraceSeconds);
  Wake();
  errno = saved_errno;
}

extern "C" void EndingTookTooLong(int) {
  RestoreTerminalAndDie(g_ending_signal != 0 ? g_ending_signal : SIGTERM);
}

// ncurses notes a resize in its own handler; ours calls it and wakes the wait.
struct sigaction g_curses_resize {};

extern "C" void NoteResize(int sig) {
  const int saved_errno = errno;
  g_curses_resize.sa_handler(sig);
  Wake();
  errno = saved_errno;
}

void CatchSignals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = NoteEndingSignal;
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
  action.sa_handler = RestoreTerminalAndDie;
  sigaction(SIGQUIT, &action, nullptr);
  action.sa_handler = EndingTookTooLong;
  sigaction(SIGALRM, &action, nullptr);
  sigaction(SIGWINCH, nullptr, &g_curses_resize);
  const auto curses = g_curses_resize.sa_handler;
  if (!(g_curses_resize.sa_flags & SA_SIGINFO) && curses != SIG_DFL && curses != SIG_IGN &&
      curses != NoteResize) {
    action = g_curses_resize;
    action.sa_handler = NoteResize;
    sigaction(SIGWINCH, &action, nullptr);
  }
}

void ReleaseSignals() {
  for (int sig : kEndingSignals) std::signal(sig, SIG_DFL);
  std::signal(SIGQUIT, SIG_DFL);
  std::signal(SIGALRM, SIG_DFL);
  struct sigaction now {};
  sigaction(SIGWINCH, nullptr, &now);
  if (now.sa_handler == NoteResize) sigaction(SIGWINCH, &g_curses_resize, nullptr);
}

// The station's colour numbers 0 to 7 in curses' order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

using Colours = NcursesConsole::Colours;

Colours SetUpColours() {
  Colours colours;
  if (!has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS < 2) return colours;
  colours.on = true;
  colours.sixteen = COLORS >= 16;
  return colours;
}

// The pair for a foreground (0 to 15, or 0 to 7 with 8 colours) on a background, made
// on first use; 0 when the terminal has no pair left.
short PairFor(Colours& colours, int fg, int bg) {
  short& pair = colours.pair[static_cast<size_t>(fg * 8 + bg)];
  if (pair == 0) {
    const short fg_colour = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
    const bool made =
        colours.next < COLOR_PAIRS && colours.next <= SHRT_MAX &&
        init_pair(static_cast<short>(colours.next), fg_colour, kCursesColour[bg]) == OK;
    pair = made ? static_cast<short>(colours.next++) : -1;
  }
  return pair < 0 ? 0 : pair;
}

cchar_t ToCursesCell(Colours& colours, const Cell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colours.on) {
    pair = PairFor(colours, colours.sixteen ? cell.fg : cell.fg & 7, cell.bg);
    if (!colours.sixteen && cell.fg >= 8) attrs |= A_BOLD;
  }
  // Without colours the boxes and the dialog still stand out from the background.
  if (pair == 0 && cell.bg == kWhite) attrs |= A_REVERSE;
  cchar_t out;
  setcchar(&out, text, attrs, pair, nullptr);
  return out;
}

// Makes ncurses read every keypad sequence as one key. A sequence that terminfo
// already names keeps its code; one it does not name gets a code here.
std::vector<std::pair<int, std::string>> DefineKeypad() {
  std::vector<std::pair<int, std::string>> codes;
  int next = KEY_MAX + 1;
  for (const KeypadSequence& k : kKeypadSequences) {
    int code = key_defined(k.sequence);
    if (code == 0) {
      // Codes above KEY_MAX also name terminfo's extended keys: take a free one.
      while (char* bound = keybound(next, 0)) {
        std::free(bound);
        ++next;
      }
      code = define_key(k.sequence, next) == OK ? next++ : -1;
    }
    if (code > 0) codes.emplace_back(code, k.key);
  }
  return codes;
}

// tmux sends the Shift-F keys as xterm does whatever the pane's terminal type: a
// description that lacks those sequences (screen) gets them under the numbers its own
// Shift-F keys have, so that none of them reaches the station as Escape and text.
// Returns the offset of the terminal's Shift-F keys (Shift-Fn is F(n + offset)), by its
// kf13 capability.
int DefineShiftFunctionKeys() {
  const char* kf13 = Capability("kf13");
  const int offset = ShiftFunctionOffset(kf13 == nullptr ? "" : kf13);
  for (int n = 1; n <= 10; ++n) {
    const char* sequence = kXtermShiftF[n - 1];
    if (key_defined(sequence) == 0) define_key(sequence, KEY_F(n + offset));
  }
  return offset;
}

// Sends the cells that differ from what the terminal shows (every cell when `valid`
// is false), `width` to a row from the terminal's column `left` (from 0); `at(i)` is
// the cell to show at `shown[i]`. True when a cell was sent.
template <typename CellAt>
bool SendChanged(Colours& colours, CellAt at, std::span<Cell> shown, bool valid, int width,
                 int left) {
  bool sent = false;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Cell& cell = at(i);
    if (valid && cell == shown[i]) continue;
    shown[i] = cell;
    const cchar_t cc = ToCursesCell(colours, cell);
    mvadd_wch(static_cast<int>(i) / width, left + static_cast<int>(i) % width, &cc);
    sent = true;
  }
  return sent;
}

// Puts the terminal's cursor at a cursor given as row * 100 + column.
void MoveCursor(int cursor) {
  move(cursor / 100 - 1, cursor % 100 - 1);
}

// A line for the operator once the terminal is given back ("" for none).
void SayOnStandardError(std::string line) {
  if (line.empty()) return;
  line += '\n';
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

void GiveTerminalBack() {
  ReleaseSignals();
  curs_set(1);
  endwin();
  g_restore_length = 0;
}

}  // namespace

std::unique_ptr<NcursesConsole> NcursesConsole::Start(std::string* error) {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "the station needs a terminal on its standard input and output";
    return nullptr;
  }
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot make the wake-up pipe: ") + std::strerror(errno);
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
  // No flow control: Ctrl-S would freeze the screen and every stop key with it.
  if (termios mode{}; tcgetattr(STDIN_FILENO, &mode) == 0) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    def_prog_mode();
  }
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // keys are taken without waiting; the waits are our own
  // A refresh is finished even while keys wait: a screen is sent only when it changed,
  // so a refresh cut short would leave the terminal showing part of it.
  typeahead(-1);
  scrollok(stdscr, FALSE);
  curs_set(0);
  leaveok(stdscr, TRUE);
  std::unique_ptr<NcursesConsole> console(new NcursesConsole());
  console->colours_ = SetUpColours();
  console->key_codes_.keypad = DefineKeypad();
  console->key_codes_.shift_function_offset = DefineShiftFunctionKeys();

  g_restore_length = 0;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);
  g_ending_signal = 0;
  CatchSignals();
  return console;
}

NcursesConsole::~NcursesConsole() {
  if (finished_) return;
  Present();  // the last screen (cleared on quitting) reaches terminals without an alternate screen
  GiveTerminalBack();
}

void NcursesConsole::Finish() {
  if (finished_) return;
  Present();  // the last screen (cleared on quitting) reaches terminals without an alternate screen
  SayOnStandardError(SayLastWordAndLeave());
}

std::string NcursesConsole::SayLastWordAndLeave() {
  ending_ = true;
  std::string line;
  if (ending_hook_) {
    alarm(kEndingGraceSeconds);  // a last word that hangs must not keep the station
    const EndingHook hook = std::move(ending_hook_);
    ending_hook_ = nullptr;
    line = hook();
    alarm(0);
  }
  if (TooSmall() || small_note_ || panel_valid_) {
    erase();
    refresh();
  }
  GiveTerminalBack();
  finished_ = true;
  return line;
}

bool NcursesConsole::TooSmall() const {
  return LINES < kRows || COLS < kCols;
}

void NcursesConsole::SetSidePanel(SidePanel* panel) {
  // A panel taken away while it shows leaves with a full repaint, as after a resize.
  if (panel_valid_) small_note_ = !TooSmall();
  panel_ = panel;
  panel_valid_ = false;
}

int NcursesConsole::PanelWidth() {
  return panel_ == nullptr ? 0 : panel_->WidthIn(COLS - kCols);
}

bool NcursesConsole::PanelShows() {
  return panel_ != nullptr && LINES >= kRows && COLS >= kCols + PanelWidth();
}

bool NcursesConsole::PresentPanel() {
  if (!PanelShows()) {
    panel_valid_ = false;
    return false;
  }
  const int width = PanelWidth();
  const size_t size = static_cast<size_t>(kRows) * static_cast<size_t>(width);
  if (panel_shown_.size() != size) panel_valid_ = false;
  // After a repaint the panel is drawn at once, however recently it was drawn.
  if (panel_valid_ && !panel_->Changed()) return false;
  panel_cells_.assign(size, Cell{});
  panel_->Draw(panel_cells_);
  panel_shown_.resize(size);
  const bool changed = SendChanged(
      colours_, [this](size_t i) -> const Cell& { return panel_cells_[i]; }, panel_shown_,
      panel_valid_, width, kCols);
  panel_valid_ = true;
  return changed;
}

void NcursesConsole::FollowPanel() {
  if (TooSmall() || small_note_ || !PresentPanel()) return;
  if (shown_cursor_ >= 0) MoveCursor(shown_cursor_);
  refresh();
}

void NcursesConsole::Present() {
  if (TooSmall()) {
    if (!small_note_) {
      small_note_ = true;
      panel_valid_ = false;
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
    panel_valid_ = false;
    erase();  // nothing left of a panel that no longer fits
    clearok(curscr, TRUE);
    shown_cursor_ = -2;
    shown_valid_ = false;  // every cell is sent again
  }
  if (!shown_valid_ || Version() != shown_version_) {
    const auto at = [this](size_t i) -> const Cell& {
      return At(static_cast<int>(i) / kCols + 1, static_cast<int>(i) % kCols + 1);
    };
    if (SendChanged(colours_, at, shown_, shown_valid_, kCols, 0)) changed = true;
    shown_valid_ = true;
  }
  shown_version_ = Version();
  if (PresentPanel()) changed = true;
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
  // Nothing is sent, not even a cursor move, while nothing changed.
  if (!changed) return;
  if (cursor >= 0) MoveCursor(cursor);
  refresh();
}

void NcursesConsole::TakeKeys() {
  for (;;) {
    wint_t ch = 0;
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) break;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        // Too small: show the note afresh; big enough: repaint everything.
        small_note_ = !TooSmall();
        continue;
      }
      Deliver(DecodeKeyCode(key_codes_, static_cast<int>(ch)));
    } else {
      Deliver(DecodeCharacter(ch));
    }
  }
  // A terminal that went away without a hangup signal reads as no key forever: end
  // as a hangup would.
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  if (poll(&keyboard, 1, 0) > 0 && (keyboard.revents & (POLLHUP | POLLERR | POLLNVAL))) End(SIGHUP);
  EndIfAsked();
}

void NcursesConsole::Deliver(DecodedKey decoded) {
  std::string& key = decoded.key;
  const bool station_reads = decoded.station_reads;
  if (key.empty() || TakenByHook(key)) return;  // the card stop acts even at the note
  if (station_reads && IsUrgent(key)) {
    // Behind the urgent keys already queued, ahead of every other one.
    const auto first_other = std::find_if_not(pending_.begin(), pending_.end(),
                                              [this](const std::string& k) { return IsUrgent(k); });
    pending_.insert(first_other, std::move(key));
    return;
  }
  if (TooSmall()) {
    // Quitting there ends the station where a signal would, not inside the delivery.
    if (station_reads && (key == key::F(9) || key == key::F(10))) quit_at_note_ = true;
    return;
  }
  if ((PanelShows() && panel_->TakeKey(key)) || !station_reads) return;
  pending_.push_back(std::move(key));
}

void NcursesConsole::Wait(double seconds) {
  EndIfAsked();
  // A panel that shows is drawn again when it asks to be.
  const double refresh = PanelShows() ? panel_->NextRefresh() : -1;
  if (refresh >= 0 && (seconds < 0 || refresh < seconds)) seconds = std::min(refresh, 60.0);
  // To the microsecond: a WAIT line or an input wait sleeps right up to its deadline.
  timespec limit{};
  if (seconds > 0) {
    const double whole = std::floor(seconds);
    limit.tv_sec = static_cast<time_t>(whole);
    limit.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
  }
  std::array<pollfd, 2> waiting = {{{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}}};
  const int ready = ppoll(waiting.data(), waiting.size(), seconds < 0 ? nullptr : &limit, nullptr);
  if (ready > 0 && (waiting[1].revents & POLLIN)) {
    char drained[64];
    while (read(g_wake[0], drained, sizeof drained) > 0) {
    }
  }
  // Nothing came (no key, signal, resize or hangup) while it slept: the keys taken
  // before are all there are, and the next key read need not ask the terminal again. A
  // run that reads its inputs every millisecond then wakes to one system call.
  keys_current_ = ready == 0;
  if (!keys_current_) TakeKeys();
}

void NcursesConsole::EndIfAsked() {
  // A last word that naps must not start the ending again.
  if (ending_) return;
  if (g_ending_signal != 0) End(g_ending_signal);
  if (quit_at_note_) {
    Finish();
    std::exit(0);
  }
}

void NcursesConsole::End(int sig) {
  SayOnStandardError(SayLastWordAndLeave());
  std::raise(sig);  // the signal's own ending, so the shell sees how the station ended
  _exit(128 + sig);
}

bool NcursesConsole::KeyToRead() const {
  return !pending_.empty() && (!TooSmall() || IsUrgent(pending_.front()));
}

std::string NcursesConsole::ReadKey() {
  Present();
  // Even behind queued keys: a stop key or a resize that came since acts now.
  if (!keys_current_) TakeKeys();
  keys_current_ = false;
  Present();
  if (!KeyToRead()) return "";
  std::string key = pending_.front();
  pending_.pop_front();
  return key;
}

bool NcursesConsole::UrgentKeyWaiting() {
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  if (poll(&keyboard, 1, 0) > 0) TakeKeys();
  return !pending_.empty() && IsUrgent(pending_.front());
}

void NcursesConsole::Idle() {
  Present();
  if (KeyToRead()) return;
  Wait(-1);
  Present();
}

void NcursesConsole::IdleFor(double seconds) {
  Present();
  if (KeyToRead()) return;
  Wait(std::clamp(seconds, 0.0, 1.0));
  Present();
}

void NcursesConsole::Bell() {
  beep();
}

}  // namespace tqr
