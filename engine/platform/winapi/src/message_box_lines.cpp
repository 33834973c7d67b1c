// The lines of a message box. A box fits the screen as the system's boxes
// do: a line wider than three quarters of the screen is broken at its last
// space that leaves a part that fits, else after its last path separator ('/'
// or '\'), else at the last character that fits. The box is drawn by SDL in
// the X font that it asks for, in the user's locale; lines are measured in
// that font and locale, in a child process, so that the program's own locale
// never changes (other threads read and write numbers in it meanwhile).
#include <windows.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "standin/message_box_testing.h"

namespace {

// The font of SDL's message boxes on X.
constexpr const char* kBoxFont = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// Without that font (no X display, or a server without it) SDL shows no box;
// lines are then measured at this width per character.
constexpr int kCharacterWidth = 8;
// The longest that measuring in the box's font may take.
constexpr std::chrono::milliseconds kMeasuringTime{5000};

std::atomic<int> g_characterWidth{0};
std::atomic<int> g_screenWidth{0};
std::atomic<standin::MeasuringFault> g_fault{standin::MeasuringFault::kNone};

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

int Characters(const std::string& text)
{
  int count = 0;
  for (unsigned char c : text) count += Continues(c) ? 0 : 1;
  return count;
}

typedef std::function<int(const std::string&)> Measure;

// The end of the longest part of the text from `start` on (at least one
// character) that is no wider than the limit.
std::size_t LongestFit(const std::string& text, std::size_t start, int limit, const Measure& width)
{
  std::size_t fit = start;
  for (std::size_t end = start + 1; end <= text.size(); ++end) {
    if (end < text.size() && Continues((unsigned char)text[end])) continue;
    if (fit > start && width(text.substr(start, end - start)) > limit) break;
    fit = end;
  }
  return fit;
}

// Breaks one line of the text (no line breaks in it) into lines that fit.
void Break(const std::string& text, int limit, const Measure& width, standin::MessageBoxLines& out)
{
  // The line is measured whole first: most lines fit as they are.
  const int whole = width(text);
  if (whole <= limit) {
    out.lines.push_back(text);
    out.widths.push_back(whole);
    return;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t fit = LongestFit(text, start, limit, width);
    std::size_t end = fit, next = fit;  // this line's end; the next line's start
    if (fit < text.size()) {
      // The spaces that a line starts with are no break.
      const std::size_t words = text.find_first_not_of(' ', start);
      std::size_t space = text[fit] == ' ' ? fit : text.rfind(' ', fit - 1);
      std::size_t separator = text.find_last_of("/\\", fit - 1);
      if (space != std::string::npos && words != std::string::npos && space > words) {
        end = next = space;
      } else if (separator != std::string::npos && separator >= start) {
        end = next = separator + 1;
      }
      // The spaces at a break belong to neither line.
      while (end > start && text[end - 1] == ' ') --end;
      if (end == start) end = next = fit;
      while (next < text.size() && text[next] == ' ') ++next;
    }
    std::string line = text.substr(start, end - start);
    out.lines.push_back(line);
    out.widths.push_back(width(line));
    if (next >= text.size()) return;
    start = next;
  }
}

standin::MessageBoxLines LayOut(const std::string& all, int limit, const Measure& width)
{
  standin::MessageBoxLines out;
  out.limit = limit;
  std::size_t start = 0;
  while (true) {
    std::size_t end = all.find('\n', start);
    Break(all.substr(start, end == std::string::npos ? std::string::npos : end - start), limit, width, out);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

standin::MessageBoxLines LayOutInCharacters(const std::string& text, int limit, int pixels)
{
  return LayOut(text, limit, [pixels](const std::string& part) { return Characters(part) * pixels; });
}

// The child leaves with _exit on every path: it runs none of the program's
// exit handlers and static destructors, and writes none of its buffered
// output a second time. Xlib's own handlers call exit() on a lost connection
// and on an error that the server answers a request with.
constexpr int kChildFailed = 1;

int LeaveOnError(Display*, XErrorEvent*) { _exit(kChildFailed); }

int LeaveOnLostDisplay(Display*) { _exit(kChildFailed); }

// In the child: the box's font with the locale that SDL gives it (the
// user's); false when there is none.
bool LayOutInBoxFont(const std::string& text, int limit, standin::MessageBoxLines* out)
{
  XSetErrorHandler(LeaveOnError);
  XSetIOErrorHandler(LeaveOnLostDisplay);
  if (g_fault == standin::MeasuringFault::kThrow) throw std::runtime_error("measuring failed");
  std::setlocale(LC_ALL, "");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  if (g_fault == standin::MeasuringFault::kDisplayCut) shutdown(ConnectionNumber(display), SHUT_RDWR);
  if (g_fault == standin::MeasuringFault::kServerError) {
    // A window of an id that was never made: the server answers BadWindow.
    XMapWindow(display, XAllocID(display));
    XSync(display, False);
  }
  char** missing = nullptr;
  int missingCount = 0;
  char* fallback = nullptr;
  XFontSet fonts = XCreateFontSet(display, kBoxFont, &missing, &missingCount, &fallback);
  if (missing) XFreeStringList(missing);
  if (fonts) {
    *out = LayOut(text, limit, [fonts](const std::string& part) {
      XRectangle ink, logical;
      Xutf8TextExtents(fonts, part.data(), int(part.size()), &ink, &logical);
      return int(logical.width);
    });
    XFreeFontSet(display, fonts);
  }
  XCloseDisplay(display);
  return fonts != nullptr;
}

// The lines as the child hands them over: for each, its width and its
// length in bytes (32 bits each, in this machine's order), then its bytes.
std::string Encode(const standin::MessageBoxLines& lines)
{
  std::string out;
  for (std::size_t i = 0; i < lines.lines.size(); ++i) {
    const std::int32_t width = lines.widths[i];
    const std::uint32_t length = std::uint32_t(lines.lines[i].size());
    out.append(reinterpret_cast<const char*>(&width), sizeof width);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out += lines.lines[i];
  }
  return out;
}

bool Decode(const std::string& data, standin::MessageBoxLines* out)
{
  std::size_t at = 0;
  while (at < data.size()) {
    std::int32_t width = 0;
    std::uint32_t length = 0;
    if (data.size() - at < sizeof width + sizeof length) return false;
    std::memcpy(&width, data.data() + at, sizeof width);
    std::memcpy(&length, data.data() + at + sizeof width, sizeof length);
    at += sizeof width + sizeof length;
    if (data.size() - at < length) return false;
    out->lines.push_back(data.substr(at, length));
    out->widths.push_back(width);
    at += length;
  }
  return !out->lines.empty();
}

bool WriteAll(int fd, const std::string& data)
{
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Reads until the writer closes, for at most the measuring time; false when
// it took longer or failed.
bool ReadAll(int fd, std::string* data)
{
  const auto until = std::chrono::steady_clock::now() + kMeasuringTime;
  char buffer[4096];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready = {fd, POLLIN, 0};
    int polled = poll(&ready, 1, int(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    data->append(buffer, std::size_t(n));
  }
}

// Lays the text out in the box's font in a child process, which sets the
// locale and opens the font as SDL does for its box; false when the font is
// not there or the child could not do it in time.
bool LayOutApart(const std::string& text, int limit, standin::MessageBoxLines* out)
{
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    bool done = false;
    try {
      standin::MessageBoxLines lines;
      done = LayOutInBoxFont(text, limit, &lines) && WriteAll(ends[1], Encode(lines));
    } catch (...) {
    }
    _exit(done ? 0 : kChildFailed);
  }
  close(ends[1]);
  std::string data;
  const bool read = ReadAll(ends[0], &data);
  close(ends[0]);
  if (!read) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  out->limit = limit;
  return Decode(data, out);
}

}  // namespace

namespace standin {

MessageBoxLines LayOutMessageBox(const char* text)
{
  // A screen of unknown size sets no limit.
  int screen = g_screenWidth ? g_screenWidth.load() : GetSystemMetrics(SM_CXSCREEN);
  const int limit = screen > 0 ? screen * 3 / 4 : INT_MAX;
  const std::string all = text ? text : "";
  if (int fixed = g_characterWidth) return LayOutInCharacters(all, limit, fixed);
  MessageBoxLines out;
  if (LayOutApart(all, limit, &out)) return out;
  return LayOutInCharacters(all, limit, kCharacterWidth);
}

void SetMessageBoxCharacterWidth(int pixels) { g_characterWidth = pixels; }

void SetMessageBoxMeasuringFault(MeasuringFault fault) { g_fault = fault; }

void SetMessageBoxScreenWidth(int pixels) { g_screenWidth = pixels; }

}  // namespace standin
