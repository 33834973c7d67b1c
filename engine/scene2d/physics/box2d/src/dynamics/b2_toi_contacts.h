// The contacts that the world's time-of-impact phase searches for the next
// impact, in the order of the world's contact list. The first search walks
// the whole list, marking the contacts that can have no impact in the step
// (b2Contact::e_noTOIFlag) and keeping the others; later searches walk the
// contacts made since, which the list holds at its head, and then the kept
// ones. The phase makes contacts but destroys none.
#ifndef B2_TOI_CONTACTS_H
#define B2_TOI_CONTACTS_H

#include "box2d/b2_allocator.h"
#include "box2d/b2_contact.h"

class b2TOIContacts {
 public:
  // The kept contacts come from the allocator.
  explicit b2TOIContacts(b2Allocator* allocator)
      : m_allocator(allocator),
        m_known(nullptr),
        m_kept(nullptr),
        m_keptCount(0),
        m_keptCapacity(0),
        m_index(0),
        m_haveKept(false),
        m_mode(e_list)
  {
  }

  // The first contact of a search; count is the number of contacts in the
  // list from head.
  b2Contact* First(b2Contact* head, int32 count)
  {
    if (!m_haveKept) {
      // The first search keeps what it passes by unmarked.
      m_mode = e_list;
      m_known = head;
      m_keptCapacity = count;
      m_kept = static_cast<b2Contact**>(m_allocator->Allocate(count * sizeof(b2Contact*)));
      return head;
    }
    if (head != m_known) {
      m_mode = e_new;
      return head;
    }
    return FirstKept();
  }

  b2Contact* Next(b2Contact* c)
  {
    switch (m_mode) {
      case e_list: {
        if ((c->m_flags & b2Contact::e_noTOIFlag) == 0 && m_keptCount < m_keptCapacity)
          m_kept[m_keptCount++] = c;
        b2Contact* next = c->GetNext();
        if (!next) m_haveKept = true;
        return next;
      }
      case e_new: {
        b2Contact* next = c->GetNext();
        return next != m_known ? next : FirstKept();
      }
      case e_kept:
        break;
    }
    return ++m_index < m_keptCount ? m_kept[m_index] : nullptr;
  }

 private:
  b2Contact* FirstKept()
  {
    m_mode = e_kept;
    m_index = 0;
    return m_keptCount > 0 ? m_kept[0] : nullptr;
  }

  enum Mode { e_list, e_new, e_kept };

  b2Allocator* m_allocator;
  b2Contact* m_known;  // the list's head when the first search began
  b2Contact** m_kept;
  int32 m_keptCount;
  int32 m_keptCapacity;
  int32 m_index;
  bool m_haveKept;
  Mode m_mode;
};

#endif
