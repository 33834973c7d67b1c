// The sprite manager's draw list, its depth-sorted, batched draw passes and
// its update pass.
#include "scene2d/SpriteMgr.h"

#include "core/Display.h"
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

void WriteQuadIndices(unsigned short* out, unsigned int count)
{
  for (unsigned int k = 0; k < count; ++k, out += 6) {
    const unsigned short v = (unsigned short)(4 * k);
    out[0] = v;
    out[1] = (unsigned short)(v + 1);
    out[2] = (unsigned short)(v + 2);
    out[3] = (unsigned short)(v + 2);
    out[4] = (unsigned short)(v + 1);
    out[5] = (unsigned short)(v + 3);
  }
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
  m_pSortArray = m_pSortScratch = nullptr;
  m_pPositions = m_pUVs = nullptr;
  m_pColours = nullptr;
  m_pIndices = nullptr;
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

// Each array grows to the need at once, and once in a while is made anew at
// exactly the need when that has shrunk; a steady list allocates nothing.
void cSpriteMgrEx::FitArrays(unsigned int entries, unsigned int sprites)
{
  const int n = (int)entries, m = (int)sprites;
  if (m_iSortCapacity < n || (g_iDrawCalls == kSortRefit && m_iSortCapacity != n)) {
    delete[] m_pSortArray;
    delete[] m_pSortScratch;
    m_pSortArray = new SortEntry[entries];
    m_pSortScratch = new SortEntry[entries];
    m_iSortCapacity = n;
  }
  if (m_iBatchCapacity < m || (g_iDrawCalls == kBatchRefit && m_iBatchCapacity != m)) {
    delete[] m_pPositions;
    delete[] m_pUVs;
    delete[] m_pColours;
    delete[] m_pIndices;
    m_pPositions = new float[sprites * 12];
    m_pUVs = new float[sprites * 8];
    m_pColours = new unsigned char[sprites * 16];
    m_pIndices = new unsigned short[sprites * 6];
    // Every batch starts at slot 0, so only the first kBatchLimit + 1 slots'
    // indices are ever drawn.
    WriteQuadIndices(m_pIndices, sprites);
    m_iBatchCapacity = m;
  }
}

void cSpriteMgrEx::FeedArrays(cShader* shader)
{
  if (!shader) return;
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, m_pPositions);
  shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, m_pColours);
  shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, m_pUVs);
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
  if (count > 0 && m_pCurrentShader)
    m_pCurrentShader->DrawIndices(6 * count, m_pIndices, cShader::kTriangles);
}

void cSpriteMgrEx::DrawAll(int depthLimit, int pass)
{
  // What the whole list could draw: every entry but hidden or off-screen
  // sprites.
  unsigned int n = 0, m = 0;
  for (DrawListEntry* entry = m_pHead; entry; entry = entry->next) {
    if (entry->type != DrawListEntry::kSprite) {
      ++n;
    } else if (entry->Sprite()->GetVisible() && entry->Sprite()->IsOnScreen()) {
      ++n;
      ++m;
    }
  }
  if (n == 0) return;

  ++g_iDrawCalls;
  FitArrays(n, m);
  if (g_iDrawCalls > kBatchRefit) g_iDrawCalls = 0;

  // A frame's back pass starts the counts and its front pass adds to them.
  if (pass != 1) {
    m_iSpritesDrawn = 0;
    m_iBatchesDrawn = 0;
  }

  unsigned int kept = 0;
  for (DrawListEntry* entry = m_pHead; entry && kept < n; entry = entry->next) {
    const int depth = entry->GetDepth();
    if (pass == 1 && depth > depthLimit) continue;
    if (pass == 2 && depth <= depthLimit) continue;
    if (entry->type == DrawListEntry::kSprite &&
        !(entry->Sprite()->GetVisible() && entry->Sprite()->IsOnScreen()))
      continue;
    m_pSortArray[kept].key = IntToSortKey(depth);
    m_pSortArray[kept].value = reinterpret_cast<uintptr_t>(entry);
    ++kept;
  }
  if (kept == 0) return;
  RadixSort32(m_pSortArray, kept, m_pSortScratch);

  // The state of the first entry to be drawn: the deepest, last in order.
  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  const DrawListEntry* first = reinterpret_cast<const DrawListEntry*>(m_pSortArray[kept - 1].value);
  m_iCurrentTexture = first->GetTextureID();
  int transparency = first->GetTransparency();
  m_pCurrentShader = first->GetShader();
  if (m_pCurrentShader) {
    m_pCurrentShader->MakeActive();
    FeedArrays(m_pCurrentShader);
  }
  ApplyBatchState(transparency);
  RestoreScissor();

  int open = 0;  // sprites in the open batch
  int batchScissor[4] = {0, 0, 0, 0};
  unsigned int previousType = DrawListEntry::kSprite;
  for (unsigned int i = kept; i-- > 0;) {
    const DrawListEntry* entry = reinterpret_cast<const DrawListEntry*>(m_pSortArray[i].value);
    if (entry->type != DrawListEntry::kSprite || entry->Sprite()->UsesExtraStages()) {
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

    cSprite* sprite = entry->Sprite();
    if (previousType != DrawListEntry::kSprite) {
      ApplyBatchState(transparency);
      FeedArrays(m_pCurrentShader);
      cRenderer::BindTextureToStage(m_iCurrentTexture, 0);
    }
    previousType = DrawListEntry::kSprite;

    const uint32_t texture = entry->GetTextureID();
    cShader* shader = sprite->GetShader();
    const int spriteTransparency = sprite->GetTransparency();
    int scissor[4];
    sprite->GetScissorPixels(&scissor[0], &scissor[1], &scissor[2], &scissor[3]);
    const bool joins = shader == m_pCurrentShader && texture == m_iCurrentTexture &&
                       SameScissor(scissor, batchScissor) && open <= kBatchLimit &&
                       spriteTransparency == transparency && !ReadsSpriteUniforms(shader);
    if (!joins) {
      Flush(open);
      cRenderer::BindTextureToStage(texture, 0);
      m_iCurrentTexture = texture;
      if (shader != m_pCurrentShader && shader) {
        shader->MakeActive();
        FeedArrays(shader);
      }
      m_pCurrentShader = shader;
      if (ReadsSpriteUniforms(shader)) {
        shader->SetUniform4("tyn_spritepos", sprite->GetXByOffset(), sprite->GetYByOffset(), 0, 0);
        shader->SetUniform4("tyn_spritesize", sprite->GetWidth(), sprite->GetHeight(), 0, 0);
      }
      PlatformSetTransparencyMode(spriteTransparency);
      transparency = spriteTransparency;
      for (int k = 0; k < 4; ++k) batchScissor[k] = scissor[k];
      open = 0;
    }
    ApplyScissor(scissor);
    if (open < m_iBatchCapacity) {
      sprite->GetVertexData(m_pPositions + 12 * open, m_pUVs + 8 * open, m_pColours + 16 * open);
      ++open;
    }
  }
  Flush(open);
  RestoreScissor();
}

}  // namespace TYN
