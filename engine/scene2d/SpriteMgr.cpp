// The sprite manager's draw list, its depth-sorted, batched draw passes and
// its update pass.
#include "scene2d/SpriteMgr.h"

#include <cstring>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/EditBox.h"
#include "scene2d/Particles2D.h"
#include "scene2d/Skeleton2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"

namespace TYN {

cSpriteMgrEx g_SpriteMgr;
unsigned int cSpriteMgrEx::g_iDrawCalls = 0;

namespace {

// The arrays shrink back to the need once in this many drawing calls.
constexpr unsigned int kSortRefit = 150;
constexpr unsigned int kBatchRefit = 300;

bool ReadsSpriteUniforms(const cShader* shader)
{
  return shader && (shader->GetFlags() & cShader::kSpriteUniforms) != 0;
}

bool SameScissor(const int* a, const int* b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void ApplyScissor(const int* scissor)
{
  if (scissor[0] != 0 || scissor[1] != 0 || scissor[2] != 0 || scissor[3] != 0)
    cRenderer::SetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
  else RestoreScissor();
}

}  // namespace

namespace {

// The six indices of quad k.
void WriteQuad(unsigned short* out, unsigned int k)
{
  const unsigned short v = (unsigned short)(4 * k);
  out[0] = v;
  out[1] = (unsigned short)(v + 1);
  out[2] = (unsigned short)(v + 2);
  out[3] = (unsigned short)(v + 2);
  out[4] = (unsigned short)(v + 1);
  out[5] = (unsigned short)(v + 3);
}

}  // namespace

void WriteQuadIndices(unsigned short* out, unsigned int count)
{
  for (unsigned int k = 0; k < count; ++k, out += 6) WriteQuad(out, k);
}

// --- entries ------------------------------------------------------------------

int DrawListEntry::GetDepth() const
{
  switch (type) {
    case kSprite:
      return Sprite()->GetDepth();
    case kParticles:
      return static_cast<cParticles*>(object)->GetDepth();
    case kText:
      return static_cast<cText*>(object)->GetDepth();
    case kEditBox:
      return static_cast<cEditBox*>(object)->GetDepth();
    case kSkeleton:
      return static_cast<cSkeleton2D*>(object)->GetDepth();
    default:
      return 0;
  }
}

int DrawListEntry::GetTransparency() const
{
  if (type == kSprite) return Sprite()->GetTransparency();
  if (type == kText) return static_cast<cText*>(object)->GetTransparency();
  return 1;
}

cShader* DrawListEntry::GetShader() const
{
  if (type == kSprite) return Sprite()->GetShader();
  if (type == kParticles || type == kText) return cShader::GetShaderTexColor();
  return nullptr;
}

uint32_t DrawListEntry::GetTextureID() const
{
  if (type != kSprite) return 0;
  cImage* image = Sprite()->GetImage();
  return image ? image->GetTextureID() : 0;
}

void DrawListEntry::Draw() const
{
  switch (type) {
    case kSprite:
      Sprite()->Draw();
      break;
    case kParticles:
      static_cast<cParticles*>(object)->Draw();
      break;
    case kText:
      static_cast<cText*>(object)->Draw();
      break;
    case kEditBox:
      static_cast<cEditBox*>(object)->Draw();
      break;
    case kSkeleton:
      static_cast<cSkeleton2D*>(object)->Draw();
      break;
    default:
      break;
  }
}

// --- the list -------------------------------------------------------------------

cSpriteMgrEx::cSpriteMgrEx() {}

cSpriteMgrEx::~cSpriteMgrEx()
{
  while (m_pHead) {
    DrawListEntry* next = m_pHead->next;
    delete m_pHead;
    m_pHead = next;
  }
  m_pTail = nullptr;
  delete[] m_pSortArray;
  delete[] m_pSortScratch;
  delete[] m_pPositions;
  delete[] m_pUVs;
  delete[] m_pColours;
  delete[] m_pIndices;
  delete[] m_pBatchIndices;
  delete[] m_pRecords;
  m_pSortArray = m_pSortScratch = nullptr;
  m_pPositions = m_pUVs = nullptr;
  m_pColours = nullptr;
  m_pIndices = m_pBatchIndices = nullptr;
  m_pRecords = nullptr;
  m_iBatchCapacity = m_iSortCapacity = 0;
}

void cSpriteMgrEx::AddSprite(cSprite* sprite)
{
  if (!sprite) return;
  DrawListEntry* entry = new DrawListEntry();
  entry->type = DrawListEntry::kSprite;
  entry->object = sprite;
  sprite->SetInDrawList(true);
  AddEntry(entry);
}

void cSpriteMgrEx::AddText(cText* text)
{
  if (!text) return;
  DrawListEntry* entry = new DrawListEntry();
  entry->type = DrawListEntry::kText;
  entry->object = text;
  AddEntry(entry);
}

bool cSpriteMgrEx::AddEntry(DrawListEntry* entry)
{
  if (!entry || entry->type == 0) return false;
  DrawListEntry* before = m_pHead;
  if (entry->type == DrawListEntry::kSprite) {
    // Newer sprites come first: in front of the first sprite made earlier.
    const unsigned int serial = entry->Sprite()->GetCreated();
    while (before && !(before->type == DrawListEntry::kSprite && before->Sprite()->GetCreated() < serial))
      before = before->next;
  }
  entry->next = before;
  entry->prev = before ? before->prev : m_pTail;
  if (entry->prev) entry->prev->next = entry;
  else m_pHead = entry;
  if (before) before->prev = entry;
  else m_pTail = entry;
  ++m_iEntryCount;
  m_bRecordsValid = false;
  return true;
}

void cSpriteMgrEx::RemoveSprite(cSprite* sprite)
{
  if (!sprite) return;
  sprite->SetInDrawList(false);
  DrawListEntry* entry = m_pTail;
  const bool onlyTail = entry && entry->type == DrawListEntry::kSprite && entry->object == sprite;
  if (!onlyTail) entry = m_pHead;
  while (entry) {
    DrawListEntry* next = entry->next;
    if (entry->type == DrawListEntry::kSprite && entry->object == sprite) {
      Unlink(entry);
      if (onlyTail) break;
    }
    entry = next;
  }
}

void cSpriteMgrEx::RemoveText(cText* text)
{
  if (!text) return;
  for (DrawListEntry* entry = m_pHead; entry;) {
    DrawListEntry* next = entry->next;
    if (entry->type == DrawListEntry::kText && entry->object == text) Unlink(entry);
    entry = next;
  }
}

void cSpriteMgrEx::Unlink(DrawListEntry* entry)
{
  if (entry->prev) entry->prev->next = entry->next;
  else m_pHead = entry->next;
  if (entry->next) entry->next->prev = entry->prev;
  else m_pTail = entry->prev;
  delete entry;
  --m_iEntryCount;
  m_bRecordsValid = false;
}

void cSpriteMgrEx::UpdateAll(float dt)
{
  m_iSpritesUpdated = 0;
  for (DrawListEntry* entry = m_pHead; entry; entry = entry->next) {
    if (entry->type != DrawListEntry::kSprite) continue;
    ++m_iSpritesUpdated;
    entry->Sprite()->Update(dt);
  }
}

// --- drawing --------------------------------------------------------------------

bool cSpriteMgrEx::ViewKey::operator!=(const ViewKey& other) const
{
  for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
    if (values[i] != other.values[i]) return true;
  }
  return false;
}

// Each array grows to the need at once, and on a refit is made anew at
// exactly the need when that has shrunk; a steady list allocates nothing.
void cSpriteMgrEx::FitArrays(unsigned int entries, bool refit)
{
  const int n = (int)entries;
  if (m_iSortCapacity < n || (refit && m_iSortCapacity != n)) {
    delete[] m_pSortArray;
    delete[] m_pSortScratch;
    delete[] m_pRecords;
    m_pSortArray = new SortEntry[entries];
    m_pSortScratch = new SortEntry[entries];
    m_pRecords = new Record[entries];
    m_iSortCapacity = n;
  }
  if (m_iBatchCapacity < n || (refit && m_iBatchCapacity != n)) {
    delete[] m_pPositions;
    delete[] m_pUVs;
    delete[] m_pColours;
    delete[] m_pIndices;
    delete[] m_pBatchIndices;
    m_pPositions = new float[entries * 12];
    m_pUVs = new float[entries * 8];
    m_pColours = new unsigned char[entries * 16];
    // A batch's indices count from its first slot, and a batch spans at
    // most kBatchLimit + 1 slots, so only that many quads' are ever drawn.
    const unsigned int quads = entries < (unsigned int)kBatchLimit + 1 ? entries : kBatchLimit + 1;
    m_pIndices = new unsigned short[quads * 6];
    m_pBatchIndices = new unsigned short[quads * 6];
    WriteQuadIndices(m_pIndices, quads);
    m_iBatchCapacity = n;
  }
}

void cSpriteMgrEx::Rebuild()
{
  unsigned int count = 0;
  for (DrawListEntry* entry = m_pHead; entry; entry = entry->next) {
    m_pSortArray[count].key = IntToSortKey(entry->GetDepth());
    m_pSortArray[count].value = reinterpret_cast<uintptr_t>(entry);
    ++count;
  }
  RadixSort32(m_pSortArray, count, m_pSortScratch);
  // Deepest first; at equal depths, later in the list first.
  for (unsigned int i = 0; i < count; ++i) {
    Record& record = m_pRecords[i];
    record = Record();
    record.entry = reinterpret_cast<DrawListEntry*>(m_pSortArray[count - 1 - i].value);
    record.sprite = record.entry->type == DrawListEntry::kSprite ? record.entry->Sprite() : nullptr;
    record.depth = record.entry->GetDepth();
  }
  m_iRecordCount = count;
  m_bRecordsValid = true;
}

void cSpriteMgrEx::TakeRecord(Record& record, unsigned int slot)
{
  cSprite* sprite = record.sprite;
  sprite->ClearDrawChanged();
  record.alone = sprite->UsesExtraStages() ? 1 : 0;
  record.drawn = sprite->GetVisible() && sprite->IsOnScreen() ? 1 : 0;
  sprite->GetScissorPixels(&record.scissor[0], &record.scissor[1], &record.scissor[2], &record.scissor[3]);
  record.fill = sprite->GetPixelFill();
  if (record.drawn && !record.alone)
    sprite->WriteVertices(m_pPositions + 12 * slot, m_pUVs + 8 * slot, m_pColours + 16 * slot);
}

namespace {

// The texture coordinates a sprite reads of its image.
void ReadImageUVs(const cImage* image, float* out)
{
  if (!image) return;
  out[0] = image->GetU1();
  out[1] = image->GetV1();
  out[2] = image->GetU2();
  out[3] = image->GetV2();
  out[4] = (float)image->GetTextureWidth();
  out[5] = (float)image->GetTextureHeight();
}

bool SameImageUVs(const float* a, const float* b)
{
  for (int i = 0; i < 6; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool cSpriteMgrEx::Refresh(bool all)
{
  m_iDrawable = 0;
  for (unsigned int i = 0; i < m_iRecordCount; ++i) {
    Record& record = m_pRecords[i];
    cSprite* sprite = record.sprite;
    if (!sprite) {
      if (record.entry->GetDepth() != record.depth) return false;
      record.drawn = record.alone = 1;
      ++m_iDrawable;
      continue;
    }
    if (sprite->GetDepth() != record.depth) return false;
    const cImage* image = sprite->GetImage();
    float uvs[6] = {};
    ReadImageUVs(image, uvs);
    if (all || sprite->GetDrawChanged() || sprite->GetBone() || image != record.image ||
        !SameImageUVs(uvs, record.imageUVs)) {
      record.image = image;
      for (int k = 0; k < 6; ++k) record.imageUVs[k] = uvs[k];
      TakeRecord(record, i);
    }
    m_iDrawable += record.drawn;
  }
  return true;
}

void cSpriteMgrEx::FeedArrays(cShader* shader, unsigned int slot)
{
  if (!shader) return;
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, m_pPositions + 12 * slot);
  shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, m_pColours + 16 * slot);
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, m_pUVs + 8 * slot);
}

void cSpriteMgrEx::ApplyBatchState(int transparency)
{
  PlatformSetTransparencyMode(transparency);
  cRenderer::SetCullMode(0);
  cRenderer::SetDepthTest(0);
  cRenderer::SetDepthWrite(0);
  cRenderer::SetDepthRange(0, 1);
}

void cSpriteMgrEx::Flush(int count)
{
  m_iSpritesDrawn += count;
  ++m_iBatchesDrawn;
  if (count > 0 && m_pCurrentShader) {
    FeedArrays(m_pCurrentShader, m_iBatchBase);
    m_pCurrentShader->DrawIndices(6 * count, m_bBatchGaps ? m_pBatchIndices : m_pIndices,
                                  cShader::kTriangles);
  }
  m_bBatchGaps = false;
}

void cSpriteMgrEx::DrawAll(int depthLimit, int pass)
{
  // The records of the whole list, sorted again when the list or a depth
  // changed, each taken again when it changed.
  const unsigned int call = g_iDrawCalls + 1;
  const bool refit = (call == kSortRefit || call == kBatchRefit) && m_iSortCapacity != (int)m_iEntryCount;
  bool all = false;
  if (!m_bRecordsValid || refit) {
    FitArrays(m_iEntryCount, refit);
    Rebuild();
    all = true;
  }
  const ViewKey view = CurrentViewKey();
  if (view != m_ViewKey) {
    m_ViewKey = view;
    all = true;
  }
  if (!Refresh(all)) {
    Rebuild();
    Refresh(true);
  }
  // Nothing to draw: every entry is a hidden or off-screen sprite.
  if (m_iDrawable == 0) return;

  ++g_iDrawCalls;
  if (g_iDrawCalls > kBatchRefit) g_iDrawCalls = 0;

  // A frame's back pass starts the counts and its front pass adds to them.
  if (pass != 1) {
    m_iSpritesDrawn = 0;
    m_iBatchesDrawn = 0;
  }

  // The records are deepest first: the back pass is a run from the start,
  // the front pass the rest.
  unsigned int begin = 0, end = m_iRecordCount;
  if (pass == 1 || pass == 2) {
    unsigned int low = 0, high = m_iRecordCount;
    while (low < high) {
      const unsigned int middle = low + (high - low) / 2;
      if (m_pRecords[middle].depth > depthLimit) low = middle + 1;
      else high = middle;
    }
    if (pass == 1) begin = low;
    else end = low;
  }
  unsigned int firstDrawn = begin;
  while (firstDrawn < end && !m_pRecords[firstDrawn].drawn) ++firstDrawn;
  if (firstDrawn == end) return;

  // The state of the first entry to be drawn.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  const DrawListEntry* first = m_pRecords[firstDrawn].entry;
  // Bound here: the first sprite joins the batch it opens, which binds
  // nothing, and the stage still holds what the 3D scene drew last.
  m_iCurrentTexture = first->GetTextureID();
  cRenderer::BindTextureToStage(m_iCurrentTexture, 0);
  int transparency = first->GetTransparency();
  m_pCurrentShader = first->GetShader();
  if (m_pCurrentShader) m_pCurrentShader->MakeActive();
  ApplyBatchState(transparency);
  RestoreScissor();

  int open = 0;  // sprites in the open batch
  unsigned int lastSlot = 0;
  int batchScissor[4] = {0, 0, 0, 0};
  unsigned int previousType = DrawListEntry::kSprite;
  for (unsigned int i = firstDrawn; i < end; ++i) {
    const Record& record = m_pRecords[i];
    if (!record.drawn) continue;
    const DrawListEntry* entry = record.entry;
    if (record.alone) {
      // Drawn by itself, between batches.
      Flush(open);
      open = 0;
      entry->Draw();
      RestoreScissor();
      if (m_pCurrentShader) m_pCurrentShader->MakeActive();
      batchScissor[0] = batchScissor[1] = batchScissor[2] = batchScissor[3] = 0;
      previousType = entry->type == DrawListEntry::kSprite ? 0 : entry->type;
      continue;
    }

    cSprite* sprite = record.sprite;
    if (previousType != DrawListEntry::kSprite) {
      ApplyBatchState(transparency);
      cRenderer::BindTextureToStage(m_iCurrentTexture, 0);
    }
    previousType = DrawListEntry::kSprite;

    cImage* image = sprite->GetImage();
    const uint32_t texture = image ? image->GetTextureID() : 0;
    cShader* shader = sprite->GetShader();
    const int spriteTransparency = sprite->GetTransparency();
    const int* scissor = record.scissor;
    const bool joins = shader == m_pCurrentShader && texture == m_iCurrentTexture &&
                       SameScissor(scissor, batchScissor) &&
                       (open == 0 || i - m_iBatchBase <= (unsigned int)kBatchLimit) &&
                       spriteTransparency == transparency && !ReadsSpriteUniforms(shader);
    if (!joins) {
      Flush(open);
      cRenderer::BindTextureToStage(texture, 0);
      m_iCurrentTexture = texture;
      if (shader != m_pCurrentShader && shader) shader->MakeActive();
      m_pCurrentShader = shader;
      if (ReadsSpriteUniforms(shader)) {
        shader->SetUniform4("tyn_spritepos", sprite->GetXByOffset(), sprite->GetYByOffset(), 0, 0);
        shader->SetUniform4("tyn_spritesize", sprite->GetWidth(), sprite->GetHeight(), 0, 0);
      }
      PlatformSetTransparencyMode(spriteTransparency);
      transparency = spriteTransparency;
      for (int k = 0; k < 4; ++k) batchScissor[k] = scissor[k];
      ApplyScissor(scissor);
      open = 0;
    }
    if (open == 0) {
      m_iBatchBase = i;
      m_bBatchGaps = false;
    } else if (i != lastSlot + 1) {
      // A hidden or off-screen sprite between: the batch's indices skip
      // its slot.
      if (!m_bBatchGaps) std::memcpy(m_pBatchIndices, m_pIndices, sizeof(unsigned short) * 6 * (size_t)open);
      m_bBatchGaps = true;
    }
    if (m_bBatchGaps) WriteQuad(m_pBatchIndices + 6 * open, i - m_iBatchBase);
    pixelFillCount += record.fill;
    lastSlot = i;
    ++open;
  }
  Flush(open);
  RestoreScissor();
}

cSpriteMgrEx::ViewKey cSpriteMgrEx::CurrentViewKey()
{
  ViewKey key;
  const float values[] = {(float)GetVirtualWidth(),
                          (float)GetVirtualHeight(),
                          (float)GetDeviceWidth(),
                          (float)GetDeviceHeight(),
                          GetViewportX(),
                          GetViewportY(),
                          GetViewportWidth(),
                          GetViewportHeight(),
                          GetBorderWidth(),
                          GetBorderHeight(),
                          GetAspectCorrection(),
                          GetViewOffsetX(),
                          GetViewOffsetY(),
                          GetViewZoom(),
                          (float)GetViewZoomMode(),
                          IsRenderingToImage() ? 1.0f : 0.0f,
                          (float)GetRenderImageWidth(),
                          (float)GetRenderImageHeight()};
  static_assert(sizeof(values) == sizeof(key.values), "every value has its place");
  for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) key.values[i] = values[i];
  return key;
}

}  // namespace TYN
