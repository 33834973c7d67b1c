// The asset registry: the game's short asset names joined to engine IDs. It
// keeps one list per asset kind of the registered names with their files and
// IDs, loads an asset when its ID is first asked for (from the resource pack,
// or in the development mode from its file), and chooses the engine ID of
// everything the game creates by probing the engine's exists commands upward
// from a counter per kind. It also holds the font-pack names, the sound IDs,
// the model extents and the resource-pack reader's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/assets/MediaTable.h"
#include "game/assets/PackFormat.h"

// The engine resource kinds whose IDs the registry hands out.
enum IdKind : int32_t {
  kIdImage = 1,
  kIdObject = 2,
  kIdShader = 4,
  kIdPointLight = 5,  // the first free of lights 1 to 8
  kIdParticles = 6,   // 3D particle emitters
  kIdSprite = 7,
  kIdMemblock = 8,
};

// One registered asset.
struct AssetEntry {
  std::string name;
  std::string path;  // its file in the development mode; "" when it has none
  int32_t id = 0;    // the engine ID once loaded
};

// One kind's registered assets; names parallels entries.
struct AssetList {
  void Add(const std::string& name, const AssetEntry& entry);
  // The position of the first equal name (byte-wise), or -1.
  int32_t IndexOf(const std::string& name) const;

  std::vector<AssetEntry> entries;
  std::vector<std::string> names;
};

struct Assets {
  // Appends {name, path, no ID} to the list of the kind (1 to 4).
  void Add(int32_t kind, const std::string& name, const std::string& path);
  // The ID of a registered asset, loaded on the first request; 0 for a name
  // that is not registered. Images repeat in both directions; models are
  // hidden templates without collision.
  int32_t GetImage(const std::string& name);
  int32_t GetModel(const std::string& name);
  int32_t GetModelAt(int32_t index);
  int32_t LoadShader(const std::string& name);

  // A free engine ID of the kind, counted live where the kind keeps a count;
  // 0 for a kind without IDs.
  int32_t NextId(int32_t kind);
  // Gives back an image, object, sprite or memblock ID that NextId handed
  // out, once: deletes the item when it is still there, lowers the live
  // count by one and lowers the counter to the ID, so the ID is the next one
  // handed out. ID 0 gives nothing back.
  void GiveBack(int32_t kind, uint32_t id);

  // True takes the assets from separate files instead of the resource pack.
  void SetFromFiles(bool flag) { fromFiles = flag; }
  // Records each loaded model's largest extent and sets its colours.
  void MeasureModels();
  // The extent recorded for the first equal model name; 0 when none.
  float ModelSize(const std::string& name) const;
  // Each byte of the memblock taken as a character code, as UTF-8.
  std::string StringFromMemblock(uint32_t memblock) const;
  // Prints the resource counts and IDs, the world's statistics and the
  // camera's world position for this frame (app/, as it reads the game).
  void DrawDebugInfo();

  // The next-ID counters.
  int32_t nextImageId = 1;
  int32_t nextObjectId = 1;
  int32_t nextShaderId = 1;
  int32_t nextParticlesId = 1;
  int32_t nextSpriteId = 1;
  int32_t nextMemblockId = 1;
  AssetList images;
  AssetList models;
  AssetList sounds;
  AssetList shaders;
  // Filled by MeasureModels, in model order.
  std::vector<float> modelExtents;
  std::vector<std::string> modelExtentNames;
  bool fromFiles = false;
  // Items alive under the IDs handed out.
  int32_t liveImages = 0;
  int32_t liveObjects = 0;
  int32_t liveSprites = 0;
  int32_t liveMemblocks = 0;
  // The resource pack reader's state (ResourcePack.h).
  int32_t packFile = 0;  // the engine file ID of the open pack; 0 while closed
  bool keepPackOpen = false;
  std::vector<std::string> fontPackNames;
  // The engine sound ID of each registered sound, in registration order.
  int32_t soundIds[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int32_t counterTop = kPackCounterTop;
  int32_t counterBottom = kPackCounterBottom;
  // Set once the pack was found missing or short: the message is shown,
  // nothing more is read, and the program ends.
  bool packFailed = false;
};

// The position of the first element equal to s, or -1.
int32_t IndexOfString(const std::vector<std::string>& strings, const std::string& s);
// The game's square root: the inverse square root approximation with one
// Newton step, times x. FastSqrt(0) is 0.
float FastSqrt(float x);

// The game's asset registry (a program-wide object, app/ProgramObjects.cpp).
extern Assets g_Assets;
