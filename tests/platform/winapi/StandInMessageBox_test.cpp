// The stand-in's message boxes fit the screen: the lines their text is shown
// in, laid out as for a 1280 px screen, in the box's X font, without a change
// of the program's locale, and without running the program's exit in the
// process that measures them. The file calls Xlib itself, whose macros
// (None, Bool, Status, ...) would reach the files compiled after it: it is a
// program of its own.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "standin/message_box_testing.h"
// After GoogleTest's headers, whose names Xlib's macros would change.
#include <X11/Xlib.h>

namespace {

typedef std::vector<std::string> Lines;

// Every character the same width, so that a line holds a known count.
struct CharacterWidth {
  explicit CharacterWidth(int pixels) { standin::SetMessageBoxCharacterWidth(pixels); }
  ~CharacterWidth() { standin::SetMessageBoxCharacterWidth(0); }
};

// Lines laid out as for a screen of this width.
struct ScreenWidth {
  explicit ScreenWidth(int pixels) { standin::SetMessageBoxScreenWidth(pixels); }
  ~ScreenWidth() { standin::SetMessageBoxScreenWidth(0); }
};

std::string WithoutSpaces(std::string text)
{
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

TEST(StandInMessageBox, LongLinesBreakAtSpacesElseAfterPathSeparatorsElseAnywhere)
{
  ScreenWidth screen(1280);
  const std::string path = "/usr/share/very/long/path/";
  std::string paths = "  ";
  for (int i = 0; i < 8; ++i) paths += path;
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
    int characterWidth = 80;  // 960 px, three quarters of the screen, hold 12
  } cases[] = {
      {"a short line", "short", {"short"}},
      {"a line of the width exactly", "twelve chars", {"twelve chars"}},
      {"at the last space that fits", "one two three four", {"one two", "three four"}},
      {"a space right after the part that fits", "twelve chars and more", {"twelve chars", "and more"}},
      {"the spaces of a break go", "one   two   three", {"one   two", "three"}},
      {"a space before a separator", "/usr/lib/x and more", {"/usr/lib/x", "and more"}},
      {"a path after its slashes",
       "at /home/player/games/rp.pck",
       {"at", "/home/", "player/", "games/rp.pck"}},
      {"a path after its backslashes", "C:\\Games\\Orvane\\rp.pck", {"C:\\Games\\", "Orvane\\", "rp.pck"}},
      {"a name anywhere", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", {"aaaaaaaaaaaa", "aaaaaaaaaaaa", "aaaaaa"}},
      {"a leading space alone is no break", " aaaaaaaaaaaaaaaa", {" aaaaaaaaaaa", "aaaaa"}},
      {"characters stay whole",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9\xC3\xA9",
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
        "\xC3\xA9\xC3\xA9"}},
      {"line breaks and empty lines stay", "Error:\n\nboom", {"Error:", "", "boom"}},
      {"no text", "", {""}},
      {"leading spaces are no break before a path's separators",
       paths,
       {"  "
        "/usr/share/very/long/path//usr/share/very/long/path//usr/share/very/long/path//usr/share/very/long/"
        "path//usr/share/",
        "very/long/path//usr/share/very/long/path//usr/share/very/long/path//usr/share/very/long/path/"},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterWidth width(c.characterWidth);
    standin::MessageBoxLines shown = standin::LayOutMessageBox(c.text.c_str());
    EXPECT_EQ(shown.limit, 960);
    EXPECT_EQ(shown.lines, c.lines);
  }
}

TEST(StandInMessageBox, TheMissingPackMessageFitsTheScreenInTheBoxFont)
{
  // Paths as long as a player's may be: a plain one, and a folder name wider
  // than the screen (2000 px at 8 px a character).
  std::string plain = "/tmp/p6/xdg_nopck/TYNApps/Kelvane/Orvane/rp.pck";
  std::string wide = "/tmp/" + std::string(250, 'd') + "/rp.pck";
  struct Case {
    const char* name;
    int characterWidth;  // 0: the box's font
    std::string path;
    Lines lines;  // empty: not known in the box's font
  } cases[] = {
      {"in 8 px characters",
       8,
       plain,
       {"The game's data file \"rp.pck\" was not found. It was looked for as "
        "/tmp/p6/xdg_nopck/TYNApps/Kelvane/Orvane/rp.pck and as",
        "/tmp/p6/bf/nopck/rp.pck."}},
      {"a 2000 px folder in 8 px characters",
       8,
       wide,
       {"The game's data file \"rp.pck\" was not found. It was looked for as", "/tmp/", std::string(120, 'd'),
        std::string(120, 'd'), std::string(10, 'd') + "/rp.pck and as /tmp/p6/bf/nopck/rp.pck."}},
      {"in the box's font", 0, plain, {}},
      {"a 2000 px folder in the box's font", 0, wide, {}},
  };
  ScreenWidth screen(1280);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterWidth width(c.characterWidth);
    std::string text = "The game's data file \"rp.pck\" was not found. It was looked for as " + c.path +
                       " and as /tmp/p6/bf/nopck/rp.pck.";
    standin::MessageBoxLines shown = standin::LayOutMessageBox(text.c_str());
    if (!c.lines.empty()) {
      EXPECT_EQ(shown.lines, c.lines);
    }
    ASSERT_EQ(shown.widths.size(), shown.lines.size());
    EXPECT_GE(shown.lines.size(), 2u);
    for (int w : shown.widths) EXPECT_LE(w, 960);
    // Nothing but the spaces at the breaks is left out.
    std::string joined;
    for (const std::string& line : shown.lines) joined += line;
    EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(text));
  }
}

// SDL's font for its boxes on X.
constexpr const char* kBoxFont = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

// The widths that the X server gives the texts in the box's font, in the
// user's locale as SDL's box takes it; the name of the font that the first
// is drawn in. Empty where there is no display or no such font.
std::vector<int> WidthsInTheBoxFont(const std::vector<std::string>& texts, std::string* font)
{
  std::vector<int> widths;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return widths;
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "");
  char** missing = nullptr;
  int missingCount = 0;
  char* fallback = nullptr;
  XFontSet fonts = XCreateFontSet(display, kBoxFont, &missing, &missingCount, &fallback);
  if (missing) XFreeStringList(missing);
  if (fonts) {
    XFontStruct** structs = nullptr;
    char** names = nullptr;
    if (XFontsOfFontSet(fonts, &structs, &names) > 0) *font = names[0];
    for (const std::string& text : texts) {
      XRectangle ink, logical;
      Xutf8TextExtents(fonts, text.data(), int(text.size()), &ink, &logical);
      widths.push_back(logical.width);
    }
    XFreeFontSet(display, fonts);
  }
  std::setlocale(LC_ALL, saved.c_str());
  XCloseDisplay(display);
  return widths;
}

TEST(StandInMessageBox, LinesAreMeasuredInTheBoxFont)
{
  // Narrow and wide letters: in 8 px characters, which stand in where the
  // font is missing, each of these is 32 px wide.
  const std::vector<std::string> texts = {"iiii", "WWWW", "MmWw"};
  std::string font;
  const std::vector<int> widths = WidthsInTheBoxFont(texts, &font);
  if (widths.empty()) GTEST_SKIP() << "no X display with the box's font " << kBoxFont;
  if (widths == std::vector<int>(texts.size(), 32))
    GTEST_SKIP() << "the box's font " << font << " is 8 px a character, as the stand-in is without it";
  ScreenWidth screen(1280);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i] + " in " + font);
    const standin::MessageBoxLines shown = standin::LayOutMessageBox(texts[i].c_str());
    EXPECT_EQ(shown.lines, Lines{texts[i]});
    EXPECT_EQ(shown.widths, std::vector<int>{widths[i]});
  }
}

// The process that measures a box's lines leaves without the program's exit
// on a fault: the program's exit handlers run and its buffered output is
// written once, by the program alone. Xlib's own handlers of a lost
// connection and of an error call exit(); a handler that returned would let
// the child measure on, in the box's font. Without an X display the cases of
// X's faults are skipped, after the others have run.
TEST(StandInMessageBox, AFaultWhileMeasuringLeavesTheProgramsExitAlone)
{
  struct Case {
    const char* name;
    standin::MeasuringFault fault;
    bool needsDisplay;
  } cases[] = {
      {"the X connection cut", standin::MeasuringFault::kDisplayCut, true},
      {"an error that the X server answers with", standin::MeasuringFault::kServerError, true},
      {"an exception", standin::MeasuringFault::kThrow, false},
  };
  const char* display = std::getenv("DISPLAY");
  std::string leftOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsDisplay && !(display && *display)) {
      leftOut += std::string(leftOut.empty() ? "" : "; ") + c.name;
      continue;
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      // A program with buffered output and an exit handler, which lays a
      // box's text out and leaves by its own exit.
      close(ends[0]);
      static int s_out;
      s_out = ends[1];
      FILE* out = fdopen(ends[1], "w");
      static char buffer[4096];
      if (!out || setvbuf(out, buffer, _IOFBF, sizeof buffer) != 0) _exit(2);
      std::atexit([] {
        const char marker[] = "[exit handler]";
        if (write(s_out, marker, sizeof marker - 1) < 0) _exit(3);
      });
      std::fputs("[buffered]", out);
      standin::SetMessageBoxCharacterWidth(0);
      standin::SetMessageBoxScreenWidth(1280);
      standin::SetMessageBoxMeasuringFault(c.fault);
      int width = 0;
      try {
        width = standin::LayOutMessageBox("WWWW").widths.at(0);
      } catch (...) {
        std::fputs("[exception]", out);
      }
      std::fputs(width == 32 ? "[8 px]" : "[other width]", out);
      std::exit(0);
    }
    close(ends[1]);
    std::string written;
    char chunk[256];
    ssize_t n;
    while ((n = read(ends[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) written.append(chunk, std::size_t(n));
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The exit handler, then the buffered output, once each; the text
    // measured as without the font.
    EXPECT_EQ(written, "[exit handler][buffered][8 px]");
  }
  if (!leftOut.empty()) GTEST_SKIP() << "no X display: the cases left out are " << leftOut;
}

TEST(StandInMessageBox, LaysOutWithoutChangingTheProgramsLocale)
{
  // The program in the "C" locale, its user in another.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  const char* savedUser = std::getenv("LC_ALL");
  const std::string user = savedUser ? savedUser : "";
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  setenv("LC_ALL", "C.UTF-8", 1);
  ScreenWidth screen(1280);

  // Another thread reads the locale all the while.
  std::atomic<bool> done{false};
  std::atomic<int> changes{0};
  std::thread reader([&] {
    while (!done) {
      if (std::string(std::setlocale(LC_ALL, nullptr)) != "C") ++changes;
    }
  });
  const struct Case {
    const char* name;
    int characterWidth;  // 0: the box's font
    std::string text;
  } cases[] = {
      {"in the box's font", 0,
       "The game's data file \"rp.pck\" was not found. It was looked for as /tmp/rp.pck."},
      {"a line wider than the screen in the box's font", 0, std::string(400, 'w')},
      {"in 8 px characters", 8, std::string(400, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterWidth width(c.characterWidth);
    standin::MessageBoxLines shown = standin::LayOutMessageBox(c.text.c_str());
    EXPECT_FALSE(shown.lines.empty());
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), "C");
  }
  done = true;
  reader.join();
  EXPECT_EQ(changes, 0);

  if (savedUser) setenv("LC_ALL", user.c_str(), 1);
  else unsetenv("LC_ALL");
  std::setlocale(LC_ALL, savedLocale.c_str());
}

TEST(StandInMessageBox, ALineIsMeasuredWholeBeforeItsParts)
{
  // On a screen of unknown width, no line is broken; a long line costs one
  // measuring, not one for each of its first parts.
  ScreenWidth unknown(-1);
  CharacterWidth width(8);
  const std::string line(200000, 'x');
  const standin::MessageBoxLines shown = standin::LayOutMessageBox((line + "\nend").c_str());
  EXPECT_EQ(shown.lines, (Lines{line, "end"}));
  EXPECT_EQ(shown.widths, (std::vector<int>{1600000, 24}));
}

}  // namespace
