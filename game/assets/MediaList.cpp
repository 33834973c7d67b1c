#include "game/assets/MediaList.h"

#include "game/assets/Assets.h"
#include "game/assets/MediaTable.h"

namespace {
// The development machine's folders of the four aliases. They are settings
// of such a machine and empty here, so a development path is a bare file
// name in the engine's folders.
constexpr const char* kDevelopmentFolders[][2] = {
    {"media", ""},
    {"model", ""},
    {"shader", ""},
    {"sound", ""},
};
}  // namespace

void MediaState::SetAssetFolders()
{
  for (const auto& folder : kDevelopmentFolders) {
    folderAliases.push_back(folder[0]);
    assetFolders.push_back(folder[1]);
  }
}

std::string MediaState::MediaPath(const std::string& alias) const
{
  int32_t i = IndexOfString(folderAliases, alias);
  return i < 0 ? "" : assetFolders[size_t(i)];
}

void MediaState::LoadMedia()
{
  SetAssetFolders();
  for (const MediaItem& item : kMediaTable)
    g_Assets.Add(item.kind, item.name, MediaPath(item.alias) + item.file);
  for (const char* name : kFontPackTable) g_Assets.fontPackNames.push_back(name);
}
