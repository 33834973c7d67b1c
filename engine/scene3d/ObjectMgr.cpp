// The object manager's lists, the re-filing of objects whose transparency
// changed, the far-to-near sort of the transparent ones, and the passes.
#include "scene3d/ObjectMgr.h"

#include <cstdint>

#include "scene3d/Mesh.h"
#include "scene3d/Node.h"
#include "scene3d/Object3D.h"

namespace TYN {

cObjectMgr g_ObjectMgr;

namespace {

cNode* g_pOrderingCamera = nullptr;

cObjectEntry* EntryOf(const SortEntry& sorted) { return reinterpret_cast<cObjectEntry*>(sorted.value); }

}  // namespace

void cObjectList::Link(cObjectEntry* entry, cObjectEntry* previous, cObjectEntry* next)
{
  entry->m_pPrevious = previous;
  entry->m_pNext = next;
  if (previous) previous->m_pNext = entry;
  else m_pHead = entry;
  if (next) next->m_pPrevious = entry;
  else m_pTail = entry;
}

void cObjectList::Unlink(cObjectEntry* entry)
{
  if (entry->m_pPrevious) entry->m_pPrevious->m_pNext = entry->m_pNext;
  else m_pHead = entry->m_pNext;
  if (entry->m_pNext) entry->m_pNext->m_pPrevious = entry->m_pPrevious;
  else m_pTail = entry->m_pPrevious;
  entry->m_pNext = nullptr;
  entry->m_pPrevious = nullptr;
}

cObjectMgr::cObjectMgr() {}

cObjectMgr::~cObjectMgr() {}

void cObjectMgr::SetCurrentCamera(cNode* camera) { g_pOrderingCamera = camera; }
cNode* cObjectMgr::GetCurrentCamera() { return g_pOrderingCamera; }

void cObjectMgr::AddObject(cObject3D* object)
{
  if (!object || (object->GetFlags() & cObject3D::kManaged)) return;
  cObjectEntry* entry = &object->GetManagerEntry();
  entry->m_iKind = cObjectEntry::kObject3D;
  entry->m_pObject = object;
  entry->m_pManager = this;
  object->SetManaged(true);
  if (object->GetFlags() & cObject3D::kTransparencyChanged) NoteTransparencyChange();
  FileEntry(entry);
}

void cObjectMgr::FileEntry(cObjectEntry* entry)
{
  entry->m_iSortedSlot = cObjectEntry::kNoSlot;
  entry->m_bTransparent = entry->m_pObject->GetTransparency() != 0;
  if (entry->m_bTransparent) {
    m_TransparentList.PushFront(entry);
    return;
  }
  m_OpaqueList.PushBack(entry);
  m_bOpaqueChanged = true;
}

void cObjectMgr::RemoveObject(cObject3D* object)
{
  if (!object) return;
  cObjectEntry* entry = &object->GetManagerEntry();
  if (entry->m_pManager != this) return;
  object->SetManaged(false);
  entry->m_pManager = nullptr;
  // A draw before the next sort skips the slot the object leaves in the
  // sorted entries.
  const unsigned int slot = entry->m_iSortedSlot;
  if (slot < m_iSortedCount && EntryOf(m_Sorted[slot]) == entry) m_Sorted[slot] = SortEntry{0xFFFFFFFFu, 0};
  entry->m_iSortedSlot = cObjectEntry::kNoSlot;
  if (entry->m_bTransparent) {
    m_TransparentList.Unlink(entry);
  } else {
    m_OpaqueList.Unlink(entry);
    m_bOpaqueChanged = true;
  }
}

void cObjectMgr::UpdateAll(float frameTime)
{
  for (cObjectEntry* e = m_OpaqueList.m_pHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->Update(frameTime);
  }
  for (cObjectEntry* e = m_TransparentList.m_pHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->Update(frameTime);
  }
}

void cObjectMgr::DrawShadows()
{
  for (cObjectEntry* e = m_OpaqueList.m_pHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->DrawShadow();
  }
  for (cObjectEntry* e = m_TransparentList.m_pHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->DrawShadow();
  }
}

namespace {

// Objects are drawn in runs: each run is prepared (lights, shaders, view
// tests), then drawn, so that neither half's code pushes the other's out of
// the processor's caches between two objects. The draws keep their order.
const int kRun = 16;

// Asks for every line of 64 bytes that a block of the given size touches,
// for a read to come (a prefetch never faults, not even for null). The
// addresses are counted as integers: an offset added to a null pointer is
// undefined.
void Prefetch(const void* block, size_t bytes)
{
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  for (uintptr_t line = start & ~uintptr_t(63); line < start + bytes; line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

class cDrawRun {
 public:
  // The memory of the run's objects (what their draw reads of them), and
  // then of their first meshes, is asked for ahead of its use: objects live
  // apart in memory, and a scene of thousands does not stay in the
  // processor's caches between frames. The first meshes' chunks are asked
  // for once the meshes were read, for the draws that follow.
  void Add(cObject3D* object)
  {
    Prefetch(object, object->GetDrawBytes());
    m_pObjects[m_iCount++] = object;
    if (m_iCount == kRun) Flush();
  }
  void Flush()
  {
    for (int i = 0; i < m_iCount; ++i) Prefetch(m_pObjects[i]->GetMesh(0), sizeof(cMesh));
    for (int i = 0; i < m_iCount; ++i) m_pObjects[i]->PrepareDraw();
    for (int i = 0; i < m_iCount; ++i) {
      if (const cMesh* mesh = m_pObjects[i]->GetMesh(0)) Prefetch(mesh->GetChunkMemory(), 64);
    }
    for (int i = 0; i < m_iCount; ++i) m_pObjects[i]->DrawPrepared();
    m_iCount = 0;
  }

 private:
  cObject3D* m_pObjects[kRun];
  int m_iCount = 0;
};

}  // namespace

void cObjectMgr::DrawAll()
{
  ResortTransparent();
  if (m_bOpaqueChanged) TakeOpaque();
  cDrawRun run;
  for (cObject3D* object : m_Opaque) run.Add(object);
  for (unsigned int i = 0; i < m_iSortedCount; ++i) {
    cObjectEntry* e = EntryOf(m_Sorted[i]);
    if (e && e->m_iKind == cObjectEntry::kObject3D) run.Add(e->m_pObject);
  }
  run.Flush();
}

void cObjectMgr::TakeOpaque()
{
  m_Opaque.clear();
  for (cObjectEntry* e = m_OpaqueList.m_pHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) m_Opaque.push_back(e->m_pObject);
  }
  m_bOpaqueChanged = false;
}

void cObjectMgr::RefileChanged()
{
  // The moved entries keep their order in a chain of their own.
  cObjectEntry* movedHead = nullptr;
  cObjectEntry* movedTail = nullptr;
  for (cObjectList* list : {&m_OpaqueList, &m_TransparentList}) {
    cObjectEntry* next = nullptr;
    for (cObjectEntry* e = list->m_pHead; e; e = next) {
      next = e->m_pNext;
      if (!e->m_pObject->TakeTransparencyChanged()) continue;
      list->Unlink(e);
      if (movedTail) movedTail->m_pNext = e;
      else movedHead = e;
      movedTail = e;
    }
  }
  m_bOpaqueChanged = true;
  while (movedHead) {
    cObjectEntry* next = movedHead->m_pNext;
    FileEntry(movedHead);
    movedHead = next;
  }
}

void cObjectMgr::ResortTransparent()
{
  // Entries whose object changed its transparency are taken out of both
  // lists, in list order, then filed again; without a change since the last
  // draw no object needs a look.
  if (m_iChangesSeen != s_iTransparencyChanges) RefileChanged();
  m_iChangesSeen = s_iTransparencyChanges;

  unsigned int count = 0;
  for (cObjectEntry* e = m_TransparentList.m_pHead; e; e = e->m_pNext) ++count;
  if (count > m_Sorted.size()) {
    m_Sorted.resize(count);
    m_SortScratch.resize(count);
  }
  m_iSortedCount = count;
  if (count == 0) return;

  cNode* camera = g_pOrderingCamera;
  unsigned int i = 0;
  for (cObjectEntry* e = m_TransparentList.m_pHead; e; e = e->m_pNext, ++i) {
    uint32_t key = 0;
    if (camera) {
      const Vector3 d = camera->GetWorldPosition() - e->m_pObject->GetWorldPosition();
      // The farthest object has the smallest key and draws first.
      key = FloatToSortKey(-d.SqrLength());
    }
    m_Sorted[i] = SortEntry{key, reinterpret_cast<uintptr_t>(e)};
  }
  RadixSort32(m_Sorted.data(), count, m_SortScratch.data());
  for (i = 0; i < count; ++i) EntryOf(m_Sorted[i])->m_iSortedSlot = i;
}

}  // namespace TYN
