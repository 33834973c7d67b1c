// The asset registry: the source of every engine ID the game creates, with
// the lists of registered assets and the resource pack reader's state.
//
// A minimal form until the registry lands: the image, object and sprite ID
// counters with their live counts, the image list and the square root,
// which the HUD uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // The ID of a registered asset; 0 for a name that is not registered.
  int32_t GetImage(const std::string& name);
  int32_t GetModel(const std::string& name);
  int32_t LoadShader(const std::string& name);

  // A free engine ID of the kind, counted live where the kind keeps a count;
  // 0 for a kind without IDs.
  int32_t NextId(int32_t kind);
  // Gives back an image, object, sprite or memblock ID that NextId handed
  // out: deletes the item when it is still there, lowers the live count by
  // one and lowers the counter to the ID. ID 0 gives nothing back.
  void GiveBack(int32_t kind, uint32_t id);

  // True takes the assets from separate files instead of the resource pack.
  void SetFromFiles(bool flag) { fromFiles = flag; }
  // The extent recorded for the first equal model name; 0 when none.
  float ModelSize(const std::string& name) const;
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
  // The model extents, in model order.
  std::vector<float> modelExtents;
  std::vector<std::string> modelExtentNames;
  bool fromFiles = false;
  // Items alive under the IDs handed out.
  int32_t liveImages = 0;
  int32_t liveObjects = 0;
  int32_t liveSprites = 0;
  int32_t liveMemblocks = 0;
  int32_t packFile = 0;  // the engine file ID of the open pack; 0 while closed
  bool keepPackOpen = false;
  // The engine sound ID of each registered sound, in registration order.
  int32_t soundIds[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// The position of the first element equal to s, or -1.
int32_t IndexOfString(const std::vector<std::string>& strings, const std::string& s);

// The game's square root: the inverse square root approximation with one
// Newton step, times x. FastSqrt(0) is 0.
float FastSqrt(float x);

// The game's asset registry (a program-wide object, app/ProgramObjects.cpp).
extern Assets g_Assets;
