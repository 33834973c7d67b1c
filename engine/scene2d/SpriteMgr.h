// The sprite manager: the 2D draw list of managed sprites, texts, particle
// emitters, edit boxes and skeletons. Each draw pass draws its entries by
// depth from the back to the front and packs runs of sprites that share
// shader, texture, transparency and scissor into one indexed draw.
//
// The manager keeps the list sorted by depth in a flat array of records,
// each with its sprite's vertex slot, and sorts it again only when the list
// or a depth changed; a sprite's vertices, visibility and scissor are taken
// again only when the sprite marks a change (or follows a bone, or its
// image's coordinates moved), or the 2D view or display changed. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/base/MathCommands.h"

class cImage;
class cShader;
class cSprite;
class cText;

namespace TYN {

// The indices of quads 0 to count - 1, each two triangles of its four
// vertices (top-left, bottom-left, top-right, bottom-right): 4k, 4k+1, 4k+2,
// 4k+2, 4k+1, 4k+3. The values wrap above 16383 quads.
void WriteQuadIndices(unsigned short* out, unsigned int count);

// One entry of the draw list; it does not own its object.
struct DrawListEntry {
  enum : unsigned int { kSprite = 1, kParticles = 2, kText = 3, kEditBox = 4, kSkeleton = 5 };

  unsigned int type = 0;  // 0 is invalid
  void* object = nullptr;
  DrawListEntry* prev = nullptr;
  DrawListEntry* next = nullptr;

  cSprite* Sprite() const { return static_cast<cSprite*>(object); }
  int GetDepth() const;
  int GetTransparency() const;
  cShader* GetShader() const;
  // The root texture the entry draws with on stage 0; 0 for none.
  uint32_t GetTextureID() const;
  void Draw() const;
};

class cSpriteMgrEx {
 public:
  // Sprites that one batch draw holds at most, past the first: the 16-bit
  // indices of a batch stay below 65536.
  static constexpr int kBatchLimit = 12000;

  cSpriteMgrEx();
  virtual ~cSpriteMgrEx();
  cSpriteMgrEx(const cSpriteMgrEx&) = delete;
  cSpriteMgrEx& operator=(const cSpriteMgrEx&) = delete;

  // Per-frame update of every sprite in the draw list.
  virtual void UpdateAll(float dt);
  // pass 1: entries with depth <= limit (front); pass 2: deeper ones (back);
  // any other pass: all.
  void DrawAll(int depthLimit, int pass);
  // Outlines of the sprites' physics shapes, for the physics debug view.
  void DrawPhysicsShapes();

  void AddSprite(cSprite* sprite);
  void AddText(cText* text);
  // False for a null entry or type 0 (the caller keeps it); else inserts:
  // a sprite in front of the first sprite entry created before it, any
  // other kind at the head.
  bool AddEntry(DrawListEntry* entry);
  void RemoveSprite(cSprite* sprite);
  void RemoveText(cText* text);

  DrawListEntry* GetFirstEntry() const { return m_pHead; }
  int GetSpritesDrawn() const { return m_iSpritesDrawn; }
  int GetBatchesDrawn() const { return m_iBatchesDrawn; }
  int GetSpritesUpdated() const { return m_iSpritesUpdated; }
  // DrawAll calls that found something to draw, 1 to 300, then back to 0.
  static unsigned int GetDrawCallCounter() { return g_iDrawCalls; }

 private:
  // Takes the entry out of the list and frees it.
  void Unlink(DrawListEntry* entry);
  // What a sprite's vertices depend on beyond the sprite: the display and
  // the 2D view.
  struct ViewKey {
    float values[18] = {};
    bool operator!=(const ViewKey& other) const;
  };
  static ViewKey CurrentViewKey();
  // One entry of the list in draw order, the deepest first; a sprite's
  // vertices are in the slot of its record's index.
  struct Record {
    DrawListEntry* entry = nullptr;
    cSprite* sprite = nullptr;  // null for other kinds
    int depth = 0;
    unsigned int fill = 0;  // the sprite's pixel fill
    int scissor[4] = {};
    // The shown image and the texture coordinates read from it.
    const cImage* image = nullptr;
    float imageUVs[6] = {};
    unsigned char drawn = 0;  // visible and on screen; always for other kinds
    unsigned char alone = 0;  // drawn by itself: other kinds, extra stages
  };
  // Arrays for the list's entries: sort, records and vertex slots.
  void FitArrays(unsigned int entries, bool refit);
  // Sorts the whole list into the records.
  void Rebuild();
  // Takes what changed of each record (all of it with all set); false,
  // stopping, at a depth that is no longer the record's.
  bool Refresh(bool all);
  void TakeRecord(Record& record, unsigned int slot);
  void FeedArrays(cShader* shader, unsigned int slot);
  void ApplyBatchState(int transparency);
  // Draws the open batch of count sprites (when any) and counts it.
  void Flush(int count);

  float* m_pPositions = nullptr;
  float* m_pUVs = nullptr;
  unsigned char* m_pColours = nullptr;
  unsigned short* m_pIndices = nullptr;       // quads 0, 1, 2, ...
  unsigned short* m_pBatchIndices = nullptr;  // a batch's quads past a gap
  int m_iBatchCapacity = 0;
  int m_iSortCapacity = 0;
  DrawListEntry* m_pHead = nullptr;
  DrawListEntry* m_pTail = nullptr;
  SortEntry* m_pSortArray = nullptr;
  SortEntry* m_pSortScratch = nullptr;
  Record* m_pRecords = nullptr;
  unsigned int m_iRecordCount = 0;
  unsigned int m_iDrawable = 0;
  unsigned int m_iEntryCount = 0;
  bool m_bRecordsValid = false;
  ViewKey m_ViewKey;
  // The open batch: its first slot, and whether its slots have gaps (then
  // its indices are in m_pBatchIndices).
  unsigned int m_iBatchBase = 0;
  bool m_bBatchGaps = false;
  int m_iSpritesUpdated = 0;
  int m_iSpritesDrawn = 0;
  int m_iBatchesDrawn = 0;
  uint32_t m_iCurrentTexture = 0;
  cShader* m_pCurrentShader = nullptr;

  static unsigned int g_iDrawCalls;
};

// The single sprite manager.
extern cSpriteMgrEx g_SpriteMgr;

}  // namespace TYN
