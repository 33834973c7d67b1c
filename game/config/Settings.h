// Settings files: lines of a key, "=" and a value, read at start-up. The
// game's settings come from "config" + ".txt"; binding profiles use the same
// reader and keep repeated keys.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class SettingsValue {
 public:
  void SetKey(std::string text) { key = text; }
  // Marks the value changed when the new text differs from the old.
  void SetValue(std::string text);
  // True for exactly "1", "-1", "Y", "y", or "yes" in any case.
  bool IsTrue() const;

  std::string key;
  std::string value;
  bool changed = false;
};

class SettingsFile {
 public:
  explicit SettingsFile(std::string fileName) : name(fileName) {}

  // Reads name (+ ".txt" unless it ends so) from the write folder, else the
  // read folder, through file ID 1; a missing file changes nothing. A
  // repeated key replaces the earlier value in the first one's place unless
  // keepDuplicates is set, when every line is an entry of its own.
  void Load();
  // The file's name: name, with ".txt" added unless it ends so.
  std::string FileName() const;
  // The index of the first entry whose key matches without regard to case,
  // or -1.
  int Find(std::string key) const;
  void Add(const SettingsValue& entry);
  // A copy of the entry for key. A missing key is added with the default
  // text when addIfMissing is set; otherwise an empty entry comes back.
  SettingsValue GetString(std::string key, std::string defaultText, bool addIfMissing);
  SettingsValue GetBool(std::string key, bool defaultFlag, bool addIfMissing);

  std::string name;
  std::vector<SettingsValue> entries;
  std::vector<std::string> lowerKeys;  // parallel to entries
  bool keepDuplicates = false;
  // Each lower-cased key's first entry, so that a look-up does not walk the
  // entries before it. Entries come in only through Add.
  std::unordered_map<std::string, int> firstEntry;
};
