// The stand-in's message boxes fit the screen: the lines their text is shown
// in, on the tests' 1280 px screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/message_box_testing.h"

namespace {

typedef std::vector<std::string> Lines;

// Every character the same width, so that a line holds a known count.
struct CharacterWidth {
  explicit CharacterWidth(int pixels) { standin::SetMessageBoxCharacterWidth(pixels); }
  ~CharacterWidth() { standin::SetMessageBoxCharacterWidth(0); }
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
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  CharacterWidth twelvePerLine(80);  // 960 px: three quarters of the screen
  struct Case {
    const char* name;
    const char* text;
    Lines lines;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::MessageBoxLines shown = standin::LayOutMessageBox(c.text);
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

}  // namespace
