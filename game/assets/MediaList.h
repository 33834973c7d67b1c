// The media list: the game object's record that declares every asset to the
// registry, and the folder aliases that the development mode's paths are
// built from.
#pragma once

#include <string>
#include <vector>

struct MediaState {
  // Registers the folder aliases, then every model, image, shader, sound and
  // font pack of the game, in the pack's order. Loads nothing.
  void LoadMedia();
  // Appends the four folder aliases "media", "model", "shader" and "sound".
  void SetAssetFolders();
  // The folder of the first equal alias, or "" (a path then is the bare
  // file name).
  std::string MediaPath(const std::string& alias) const;

  // The development folders, "raw:" paths ending in a separator, parallel to
  // their aliases; empty on every machine but a development one.
  std::vector<std::string> assetFolders;
  std::vector<std::string> folderAliases;
};

// The media list record of the game object.
extern MediaState& g_MediaState;
