// The lines of a message box. A box fits the screen as the system's boxes
// do: a line wider than three quarters of the screen is broken at its last
// space that leaves a part that fits, else after its last path separator ('/'
// or '\'), else at the last character that fits. The box is drawn by SDL in
// the X font that it asks for; lines are measured in that font.
#include <windows.h>

#include <X11/Xlib.h>

#include <atomic>
#include <climits>
#include <clocale>
#include <cstring>
#include <functional>
#include <string>

#include "standin/message_box_testing.h"

namespace {

// The font of SDL's message boxes on X.
constexpr const char* kBoxFont = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// Without that font (no X display, or a server without it) SDL shows no box;
// lines are then measured at this width per character.
constexpr int kCharacterWidth = 8;

std::atomic<int> g_characterWidth{0};

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

int Characters(const std::string& text)
{
  int count = 0;
  for (unsigned char c : text) count += Continues(c) ? 0 : 1;
  return count;
}

// The box's font for as long as it is measured in, with the locale that SDL
// gives it (the user's).
class BoxFont {
 public:
  BoxFont()
  {
    const char* locale = std::setlocale(LC_ALL, nullptr);
    if (locale) m_locale = locale;
    std::setlocale(LC_ALL, "");
    m_display = XOpenDisplay(nullptr);
    if (!m_display) return;
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    m_fonts = XCreateFontSet(m_display, kBoxFont, &missing, &missingCount, &fallback);
    if (missing) XFreeStringList(missing);
  }
  ~BoxFont()
  {
    if (m_fonts) XFreeFontSet(m_display, m_fonts);
    if (m_display) XCloseDisplay(m_display);
    if (!m_locale.empty()) std::setlocale(LC_ALL, m_locale.c_str());
  }
  BoxFont(const BoxFont&) = delete;
  BoxFont& operator=(const BoxFont&) = delete;

  int Width(const std::string& text) const
  {
    if (!m_fonts) return Characters(text) * kCharacterWidth;
    XRectangle ink, logical;
    Xutf8TextExtents(m_fonts, text.data(), int(text.size()), &ink, &logical);
    return logical.width;
  }

 private:
  std::string m_locale;
  Display* m_display = nullptr;
  XFontSet m_fonts = nullptr;
};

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
  std::size_t start = 0;
  while (true) {
    std::size_t fit = LongestFit(text, start, limit, width);
    std::size_t end = fit, next = fit;  // this line's end; the next line's start
    if (fit < text.size()) {
      std::size_t space = text[fit] == ' ' ? fit : text.rfind(' ', fit - 1);
      std::size_t separator = text.find_last_of("/\\", fit - 1);
      if (space != std::string::npos && space > start) {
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

}  // namespace

namespace standin {

MessageBoxLines LayOutMessageBox(const char* text)
{
  MessageBoxLines out;
  // A screen of unknown size sets no limit.
  int screen = GetSystemMetrics(SM_CXSCREEN);
  out.limit = screen > 0 ? screen * 3 / 4 : INT_MAX;
  int fixed = g_characterWidth;
  BoxFont font;
  Measure width = [&](const std::string& part) {
    return fixed ? Characters(part) * fixed : font.Width(part);
  };
  std::string all = text ? text : "";
  std::size_t start = 0;
  while (true) {
    std::size_t end = all.find('\n', start);
    Break(all.substr(start, end == std::string::npos ? std::string::npos : end - start), out.limit, width,
          out);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

void SetMessageBoxCharacterWidth(int pixels) { g_characterWidth = pixels; }

}  // namespace standin
