// The stand-in's message boxes fit the screen: the lines their text is shown
// in, laid out as for a 1280 px screen, without a change of the program's
// locale.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "standin/message_box_testing.h"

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
