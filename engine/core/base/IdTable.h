// cIdTable: the engine's associative container. A fixed-size hash table from
// an unsigned 32-bit ID, or from an owned text name, to an item pointer that
// the table does not own. It hands out free IDs and supports an iteration that
// survives removing the current item.
//
// Each resource kind's table is a global of the namespace TYN (TYN::g_Images,
// TYN::g_Sprites, ...), declared in the header of the kind's class and defined
// beside the class with its bucket count from cIdBuckets below.
//
// The constructor is constexpr and the bucket array is allocated on the first
// insert, so every static table is usable from any static constructor or
// destructor whatever the order in which translation units are initialised.
// Lookups never allocate and no table ever grows or rehashes.
#pragma once

#include <cstdint>
#include <cstring>

template <class T>
class cIdTable {
 public:
  // Bucket count: the smallest power of two that is at least max(2, buckets),
  // for counts up to 2^30.
  explicit constexpr cIdTable(unsigned int buckets) : m_iBuckets(RoundBuckets(buckets)) {}

  ~cIdTable()
  {
    ClearAll();
    delete[] m_pBuckets;
    m_pBuckets = nullptr;
  }

  cIdTable(const cIdTable&) = delete;
  cIdTable& operator=(const cIdTable&) = delete;

  // Adds the item under the ID. When the ID already holds an item the table is
  // left unchanged (the first item added under an ID stays).
  void AddItem(T* item, unsigned int id)
  {
    cNode* found = FindId(id);
    if (found && found->m_pItem) return;
    Link(new cNode(id, nullptr, item), BucketOfId(id));
    if (id > m_iHighestID) m_iHighestID = id;
    if (m_iHighestID > 0x7FFFFFFFu) m_iHighestID = kFirstHighestID;
    ++m_iCount;
  }

  // Adds the item under a copy of the name; nothing for a null name or a name
  // that already holds an item. The highest ID is not touched.
  void AddItemByName(T* item, const char* name)
  {
    if (!name || GetItemByName(name)) return;
    std::size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    Link(new cNode(0, copy, item), HashString(name));
    ++m_iCount;
  }

  // The item stored under the ID, or null.
  T* GetItem(unsigned int id) const
  {
    cNode* node = FindId(id);
    return node ? node->m_pItem : nullptr;
  }

  // The item stored under the name (compared byte for byte), or null.
  T* GetItemByName(const char* name) const
  {
    if (!name || !m_pBuckets) return nullptr;
    for (cNode* node = m_pBuckets[HashString(name)]; node; node = node->m_pNext) {
      if (node->m_szName && std::strcmp(node->m_szName, name) == 0) return node->m_pItem;
    }
    return nullptr;
  }

  // Removes the entry of the ID (name entries never match) and returns its
  // item, which is not deleted. Removing the iteration's current or pending
  // entry moves the cursor on first, so the iteration neither skips nor
  // repeats an entry and never touches a freed node.
  T* RemoveItem(unsigned int id)
  {
    if (!m_pBuckets) return nullptr;
    unsigned int bucket = BucketOfId(id);
    cNode* prev = nullptr;
    cNode* node = m_pBuckets[bucket];
    while (node && !(node->m_szName == nullptr && node->m_iID == id)) {
      prev = node;
      node = node->m_pNext;
    }
    if (!node) return nullptr;

    if (node == m_pCurrent) {
      m_pPending = Following(node, bucket);
      m_pCurrent = nullptr;
    } else if (node == m_pPending) {
      m_pPending = Following(node, bucket);
    }

    if (prev) prev->m_pNext = node->m_pNext;
    else m_pBuckets[bucket] = node->m_pNext;
    T* item = node->m_pItem;
    delete node;
    if (m_iCount > 0) --m_iCount;
    return item;
  }

  // Frees every entry (not the items) and resets the highest ID, the count and
  // the iteration cursor. The bucket array stays allocated.
  void ClearAll()
  {
    if (m_pBuckets) {
      for (unsigned int i = 0; i < m_iBuckets; ++i) {
        cNode* node = m_pBuckets[i];
        while (node) {
          cNode* next = node->m_pNext;
          delete node;
          node = next;
        }
        m_pBuckets[i] = nullptr;
      }
    }
    m_iHighestID = kFirstHighestID;
    m_iCount = 0;
    m_pCurrent = nullptr;
    m_pPending = nullptr;
  }

  // The first ID from 1 to limit that holds no item, searching upward from
  // highest ID + 1 (or from 1 when that exceeds the limit) and wrapping from
  // the limit to 1; 0 when every ID holds an item. The table is not changed.
  unsigned int GetFreeID(unsigned int limit) const
  {
    if (limit == 0) return 0;
    std::uint64_t start = std::uint64_t(m_iHighestID) + 1;
    if (start > limit) return FirstFree(1, limit);
    unsigned int id = FirstFree(start, limit);
    if (id) return id;
    return FirstFree(1, m_iHighestID);
  }

  // Starts an iteration: the item of the head of the first non-empty bucket.
  T* GetFirst()
  {
    if (m_iCount == 0 || !m_pBuckets) return nullptr;
    m_pPending = nullptr;
    m_pCurrent = HeadFrom(0);
    return m_pCurrent ? m_pCurrent->m_pItem : nullptr;
  }

  // Continues the iteration: buckets in increasing index, and within a bucket
  // the most recently added entry first. Null at the end.
  T* GetNext()
  {
    if (!m_pCurrent) {
      if (!m_pPending) return nullptr;
      m_pCurrent = m_pPending;
      m_pPending = nullptr;
      return m_pCurrent->m_pItem;
    }
    m_pCurrent = Following(m_pCurrent, BucketOf(m_pCurrent));
    return m_pCurrent ? m_pCurrent->m_pItem : nullptr;
  }

  unsigned int GetCount() const { return m_iCount; }

  // The bucket of a name with this table's bucket count:
  // 23 x (sum over i of i x byte i read as signed 8 bits), wrapping in 32
  // bits, AND (bucket count - 1).
  unsigned int HashString(const char* text) const
  {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; text[i]; ++i) {
      sum += i * std::uint32_t(std::int32_t(static_cast<signed char>(text[i])));
    }
    return (sum * 23u) & (m_iBuckets - 1);
  }

  unsigned int GetBucketCount() const { return m_iBuckets; }

 private:
  static constexpr unsigned int kFirstHighestID = 100000;

  // One entry. An ID entry has a null name; a name entry owns its copy of the
  // name, held at full pointer width.
  struct cNode {
    cNode(unsigned int id, char* name, T* item) : m_iID(id), m_szName(name), m_pItem(item) {}
    ~cNode() { delete[] m_szName; }
    unsigned int m_iID;
    char* m_szName;
    T* m_pItem;
    cNode* m_pNext = nullptr;
  };

  static constexpr unsigned int RoundBuckets(unsigned int requested)
  {
    unsigned int count = 2;
    while (count < requested && count < (1u << 30)) count <<= 1;
    return count;
  }

  unsigned int BucketOfId(unsigned int id) const { return id & (m_iBuckets - 1); }

  unsigned int BucketOf(const cNode* node) const
  {
    return node->m_szName ? HashString(node->m_szName) : BucketOfId(node->m_iID);
  }

  cNode* FindId(unsigned int id) const
  {
    if (!m_pBuckets) return nullptr;
    for (cNode* node = m_pBuckets[BucketOfId(id)]; node; node = node->m_pNext) {
      if (!node->m_szName && node->m_iID == id) return node;
    }
    return nullptr;
  }

  void Link(cNode* node, unsigned int bucket)
  {
    if (!m_pBuckets) m_pBuckets = new cNode*[m_iBuckets]();
    node->m_pNext = m_pBuckets[bucket];
    m_pBuckets[bucket] = node;
  }

  // The head of the first non-empty bucket at or after the index, or null.
  cNode* HeadFrom(unsigned int bucket) const
  {
    for (; bucket < m_iBuckets; ++bucket) {
      if (m_pBuckets[bucket]) return m_pBuckets[bucket];
    }
    return nullptr;
  }

  // The entry after the node in iteration order.
  cNode* Following(const cNode* node, unsigned int bucket) const
  {
    return node->m_pNext ? node->m_pNext : HeadFrom(bucket + 1);
  }

  unsigned int FirstFree(std::uint64_t from, std::uint64_t to) const
  {
    for (std::uint64_t id = from; id <= to; ++id) {
      if (!GetItem(unsigned(id))) return unsigned(id);
    }
    return 0;
  }

  cNode** m_pBuckets = nullptr;
  cNode* m_pCurrent = nullptr;
  cNode* m_pPending = nullptr;
  unsigned int m_iBuckets;
  unsigned int m_iHighestID = kFirstHighestID;
  unsigned int m_iCount = 0;
};

namespace TYN {

// Bucket counts of the engine's resource tables, chosen by the number of items
// each kind is expected to hold.
struct cIdBuckets {
  static constexpr unsigned int kSprites = 1024;
  static constexpr unsigned int kObjects3D = 1024;
  static constexpr unsigned int kImages = 512;
  static constexpr unsigned int kSoundInstances = 256;
  static constexpr unsigned int kTexts = 256;
  static constexpr unsigned int kFiles = 128;
  static constexpr unsigned int kShaders = 128;
  static constexpr unsigned int kSkeletons2D = 128;
  static constexpr unsigned int kMemblocks = 64;
  static constexpr unsigned int kEditBoxes = 64;
  static constexpr unsigned int kParticles2D = 64;
  static constexpr unsigned int kParticles3D = 64;
  static constexpr unsigned int kCameras = 32;
  static constexpr unsigned int kPointLights = 32;
  static constexpr unsigned int kPointForces = 32;
  static constexpr unsigned int kJoints = 32;
  static constexpr unsigned int kSockets = 16;
};

}  // namespace TYN
