/*
 * Parses lines of key and value into an ordered list and answers look-ups by key. Load passes each
 * usable line through Find and then SetValue or Add, and Add keeps the entries, their lower-cased
 * keys and the map of first positions in step. GetString and GetBool return copies, so altering a
 * result leaves the stored entry as it was.
 */
#include "game/config/Settings.h"

#include "core/base/File.h"
#include "game/util/TextUtils.h"

namespace {
constexpr unsigned int kSettingsFileId = 1;
}

void SettingsValue::SetValue(std::string text)
{
  if (text != value) changed = true;
  value = text;
}

bool SettingsValue::IsTrue() const
{
  return value == "1" || value == "-1" || value == "Y" || value == "y" || StrToLower(value) == "yes";
}

std::string SettingsFile::FileName() const { return StrEndsWith(name, ".txt") ? name : name + ".txt"; }

void SettingsFile::Load()
{
  const std::string path = FileName();
  if (TYN::GetFileExists(path.c_str()) != 1) return;
  TYN::OpenToRead(kSettingsFileId, path.c_str());
  while (!TYN::FileEOF(kSettingsFileId)) {
    char* text = TYN::ReadLine(kSettingsFileId);
    std::string line = StrTrim(text);
    // The line was copied by now; the buffer from ReadLine belongs to this loop.
    delete[] text;
    if (StrStartsWith(line, "//") || !StrContains(line, "=", 0)) continue;
    std::vector<std::string> parts = StrSplitFirst(line, "=");
    const int found = keepDuplicates ? -1 : Find(parts[0]);
    if (found >= 0) {
      entries[size_t(found)].SetValue(parts[1]);
    } else {
      SettingsValue entry;
      entry.SetKey(parts[0]);
      entry.SetValue(parts[1]);
      Add(entry);
    }
  }
  TYN::CloseFile(kSettingsFileId);
  // Filling an entry marks it changed, so the marks are cleared to count only changes after
  // loading.
  for (SettingsValue& entry : entries) entry.changed = false;
}

int SettingsFile::Find(std::string key) const
{
  const auto found = firstEntry.find(StrToLower(key));
  return found == firstEntry.end() ? -1 : found->second;
}

void SettingsFile::Add(const SettingsValue& entry)
{
  lowerKeys.push_back(StrToLower(entry.key));
  // emplace leaves a known key alone, so repeated keys still lead to the first entry. The size is
  // read before push_back and is therefore the new entry's position.
  firstEntry.emplace(lowerKeys.back(), int(entries.size()));
  entries.push_back(entry);
}

SettingsValue SettingsFile::GetString(std::string key, std::string defaultText, bool addIfMissing)
{
  int found = Find(key);
  if (found >= 0) return entries[size_t(found)];
  SettingsValue entry;
  if (!addIfMissing) return entry;
  entry.SetKey(key);
  entry.SetValue(defaultText);
  Add(entry);
  return entry;
}

SettingsValue SettingsFile::GetBool(std::string key, bool defaultFlag, bool addIfMissing)
{
  return GetString(key, defaultFlag ? "1" : "0", addIfMissing);
}
