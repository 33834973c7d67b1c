// The settings reader: files of key = value lines in the write and read
// folders, and the typed look-ups over what it read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/base/File.h"
#include "core/base/FolderFixture.h"
#include "game/config/Settings.h"
#include "game/util/TextUtils.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens the entries to key and value pairs in stored order, so that one comparison checks keys,
// values and order together. The changed flag is left out and is checked on its own where it
// matters.
Entries EntriesOf(const SettingsFile& file)
{
  Entries out;
  for (const SettingsValue& entry : file.entries) out.emplace_back(entry.key, entry.value);
  return out;
}

class SettingsReader : public FolderTest {};

TEST_F(SettingsReader, ReadsTheLinesOfAFile)
{
  struct Case {
    const char* what;
    const char* name;
    const char* writeFolder;  // null: no file there
    const char* readFolder;
    bool keepDuplicates;
    Entries entries;
  };
  // In the first case a line splits at its first equals sign, so "Antialias==2" gives the value
  // "=2" and "=orphan" gives an empty key. Spaces around key and value go, but a leading tab stays
  // part of the key. A comment counts only at the start of a line, indented or not: "80 // loud"
  // is kept whole as a value.
  const Case cases[] = {
      {"spaces, case, comments and a comment after a value",
       "config",
       "// settings\n"
       "  Fullscreen = YES  \n"
       "vsync=0\n"
       "   // an indented comment = 1\n"
       "Volume = 80 // loud\n"
       "no key and value here\n"
       "\n"
       "\tTabbed=1\n"
       "Profile = Pad One\n"
       "=orphan\n"
       "Antialias==2",
       nullptr,
       false,
       {{"Fullscreen", "YES"},
        {"vsync", "0"},
        {"Volume", "80 // loud"},
        {"\tTabbed", "1"},
        {"Profile", "Pad One"},
        {"", "orphan"},
        {"Antialias", "=2"}}},
      {"a repeated key keeps its first place and takes the later value",
       "config",
       "Volume=10\nSmartPause=y\nVOLUME = 20\n",
       nullptr,
       false,
       {{"Volume", "20"}, {"SmartPause", "y"}}},
      {"kept duplicates",
       "keys",
       "bind=a\nBind = b\nmode=2\n",
       nullptr,
       true,
       {{"bind", "a"}, {"Bind", "b"}, {"mode", "2"}}},
      {"Windows line ends",
       "config",
       "VSync = 1\r\nVolume=5\r\n",
       nullptr,
       false,
       {{"VSync", "1"}, {"Volume", "5"}}},
      {"the write folder hides the read folder",
       "config",
       "Volume=1\n",
       "Volume=2\nShowDebug=1\n",
       false,
       {{"Volume", "1"}}},
      {"the read folder alone", "config", nullptr, "ShowDebug=1\n", false, {{"ShowDebug", "1"}}},
      {"a name with its extension", "keys.txt", "ctl=pad\n", nullptr, false, {{"ctl", "pad"}}},
      {"no file", "config", nullptr, nullptr, false, {}},
      {"an empty file", "config", "", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The extension is added only where it is missing: "config" becomes "config.txt", while
    // "keys.txt" stays as it is.
    std::string fileName = std::string(c.name) + (StrEndsWith(c.name, ".txt") ? "" : ".txt");
    // Cases share file names, so leftovers must go first. A "config.txt" left in the write folder
    // would hide the one that "the read folder alone" puts in the other. Removing a file that does
    // not exist is no error.
    std::filesystem::remove(writeDir + fileName);
    std::filesystem::remove(readDir + fileName);
    // Null leaves the file out, while an empty string still makes an empty one; the last two cases
    // differ only in this.
    if (c.writeFolder) WriteText(writeDir + fileName, c.writeFolder);
    if (c.readFolder) WriteText(readDir + fileName, c.readFolder);

    SettingsFile file(c.name);
    // Set before Load, which goes by this flag when it meets a key for the second time.
    file.keepDuplicates = c.keepDuplicates;
    file.Load();
    EXPECT_EQ(EntriesOf(file), c.entries);
    // The two lists run in parallel, so the test stops here on a mismatch rather than index past
    // the end of lowerKeys below.
    ASSERT_EQ(file.lowerKeys.size(), file.entries.size());
    for (size_t i = 0; i < file.entries.size(); ++i) {
      EXPECT_EQ(file.lowerKeys[i], StrToLower(file.entries[i].key));
      // Values that come from a file do not count as changed, unlike defaults added by a look-up.
      EXPECT_FALSE(file.entries[i].changed);
    }
    // File ID 1 is free again.
    EXPECT_EQ(TYN::g_Files.GetItem(1), nullptr);
  }
}

TEST_F(SettingsReader, FindsKeysWithoutRegardToCase)
{
  WriteText(writeDir + "config.txt", "Fullscreen=1\n\tVolume=3\nbind=a\nbind=b\n");
  SettingsFile file("config");
  file.keepDuplicates = true;
  file.Load();
  EXPECT_EQ(file.Find("FULLSCREEN"), 0);
  EXPECT_EQ(file.Find("fullscreen"), 0);
  EXPECT_EQ(file.Find("Volume"), -1);  // the key read is "\tVolume"
  EXPECT_EQ(file.Find("\tvolume"), 1);
  EXPECT_EQ(file.Find("bind"), 2);
  EXPECT_EQ(file.Find(""), -1);

  // Loading again adds to what is there.
  file.keepDuplicates = false;
  WriteText(writeDir + "config.txt", "fullscreen=0\nSmartPause=1\n");
  file.Load();
  // The second load replaces by key: "fullscreen" updates entry 0, which keeps its old spelling,
  // and "SmartPause" goes to the end. The two "bind" entries from the first load both stay.
  EXPECT_EQ(
      EntriesOf(file),
      (Entries{{"Fullscreen", "0"}, {"\tVolume", "3"}, {"bind", "a"}, {"bind", "b"}, {"SmartPause", "1"}}));
}

TEST_F(SettingsReader, FindAnswersTheFirstEntryOfAKeyInEitherMode)
{
  // Keys in several cases, repeated apart; then an entry added after the
  // load, and a key added twice, which Find answers with the first.
  WriteText(writeDir + "config.txt", "Fullscreen=1\nbind=a\nVolume=3\nBIND=b\nmode=2\nBind=c\n");
  struct Case {
    bool keepDuplicates;
    Entries entries;
    std::vector<std::pair<const char*, int>> finds;
  };
  // When repeats replace, "BIND=b" and "Bind=c" both land in entry 1, which ends as "c", so "mode"
  // is entry 3. When they are kept, "BIND" takes index 3 and pushes "mode" to 4 and "Added" to 6.
  const Case cases[] = {
      {false,
       {{"Fullscreen", "1"}, {"bind", "c"}, {"Volume", "3"}, {"mode", "2"}, {"Added", "x"}, {"added", "y"}},
       {{"fullscreen", 0}, {"BIND", 1}, {"bind", 1}, {"volume", 2}, {"MODE", 3}, {"aDDed", 4}, {"ctl", -1}}},
      {true,
       {{"Fullscreen", "1"},
        {"bind", "a"},
        {"Volume", "3"},
        {"BIND", "b"},
        {"mode", "2"},
        {"Bind", "c"},
        {"Added", "x"},
        {"added", "y"}},
       {{"fullscreen", 0}, {"BIND", 1}, {"bind", 1}, {"volume", 2}, {"MODE", 4}, {"aDDed", 6}, {"ctl", -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keepDuplicates ? "kept duplicates" : "repeats replace");
    SettingsFile file("config");
    file.keepDuplicates = c.keepDuplicates;
    file.Load();
    file.GetString("Added", "x", true);
    SettingsValue again;
    again.SetKey("added");
    again.SetValue("y");
    // Add appends even when the key is already there and keepDuplicates is false; repeats are
    // merged only while loading.
    file.Add(again);
    EXPECT_EQ(EntriesOf(file), c.entries);
    for (const auto& [key, index] : c.finds) EXPECT_EQ(file.Find(key), index) << key;
    EXPECT_EQ(file.GetString("ADDED", "z", true).value, "x");
  }
}

TEST(Settings, LookUpsAddDefaultsOnlyWhenAsked)
{
  // Nothing is loaded here, so the test needs no folders and does without the fixture.
  SettingsFile file("config");
  SettingsValue found;
  found.SetKey("Volume");
  found.SetValue("80");
  file.Add(found);

  SettingsValue volume = file.GetString("VOLUME", "50", true);
  EXPECT_EQ(volume.key, "Volume");
  EXPECT_EQ(volume.value, "80");
  EXPECT_EQ(file.entries.size(), 1u);

  // Without the add flag a missing key gives a blank entry: the default of true is not handed
  // back, and the list does not grow.
  SettingsValue missing = file.GetBool("ShowDebug", true, false);
  EXPECT_EQ(missing.key, "");
  EXPECT_EQ(missing.value, "");
  EXPECT_FALSE(missing.changed);
  EXPECT_FALSE(missing.IsTrue());
  EXPECT_EQ(file.entries.size(), 1u);

  // An added bool is stored as the text "1" or "0", is marked changed, and gets its lower-case key
  // in step with the entries.
  SettingsValue added = file.GetBool("VSync", true, true);
  EXPECT_EQ(added.key, "VSync");
  EXPECT_EQ(added.value, "1");
  EXPECT_TRUE(added.changed);
  ASSERT_EQ(file.entries.size(), 2u);
  EXPECT_EQ(file.lowerKeys[1], "vsync");
  EXPECT_EQ(file.GetBool("vsync", false, true).value, "1");  // the default is used only when added
  EXPECT_EQ(file.GetBool("Fullscreen", false, true).value, "0");

  // A copy comes back: changing it leaves the file alone.
  volume.SetValue("10");
  EXPECT_EQ(file.entries[0].value, "80");
}

TEST(Settings, ValuesTellTrueAndChanged)
{
  struct Case {
    const char* value;
    bool isTrue;
  };
  // The whole value has to match "1", "-1", "y" or "yes", the letters in either case. Nothing is
  // trimmed, so " 1" and "yes " are false, and so are "true" and "on".
  const Case cases[] = {
      {"1", true},   {"-1", true},    {"Y", true},   {"y", true},   {"yes", true}, {"YES", true},
      {"yEs", true}, {"true", false}, {"on", false}, {"", false},   {"0", false},  {"2", false},
      {" 1", false}, {"yes ", false}, {"n", false},  {"01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SettingsValue entry;
    entry.SetValue(c.value);
    EXPECT_EQ(entry.IsTrue(), c.isTrue);
  }

  // A new entry already holds an empty value, so setting "" changes nothing. The flag goes up only
  // when the new value differs from the one held.
  SettingsValue entry;
  entry.SetValue("");
  EXPECT_FALSE(entry.changed);
  entry.SetValue("a");
  EXPECT_TRUE(entry.changed);
  // Cleared by hand, so that setting "a" again shows that an equal value does not raise it.
  entry.changed = false;
  entry.SetValue("a");
  EXPECT_FALSE(entry.changed);
}

}  // namespace
