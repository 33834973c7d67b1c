// The contacts that the world's time-of-impact phase searches for the next
// impact, in the order of the world's contact list. The first search walks
// the whole list and marks the contacts that can have no impact in the step
// (b2Contact::e_noTOIFlag); later searches walk the contacts made since then,
// which the list holds at its head, and then only the unmarked ones of the
// first search. The phase makes contacts but destroys none.
#ifndef B2_TOI_CONTACTS_H
#define B2_TOI_CONTACTS_H

#include "box2d/b2_allocator.h"
#include "box2d/b2_contact.h"

class b2TOIContacts {
 public:
  b2TOIContacts()
      : m_known(nullptr), m_kept(nullptr), m_keptCount(0), m_index(0), m_haveKept(false), m_mode(e_list)
  {
  }

  // After a search over the whole list: keeps the unmarked contacts of the
  // list of count contacts from head, from the allocator. Only the first
  // call keeps anything.
  void Keep(b2Contact* head, int32 count, b2Allocator* allocator)
  {
    if (m_haveKept) return;
    m_haveKept = true;
    m_known = head;
    m_kept = static_cast<b2Contact**>(allocator->Allocate(count * sizeof(b2Contact*)));
    for (b2Contact* c = head; c && m_keptCount < count; c = c->GetNext()) {
      if ((c->m_flags & b2Contact::e_noTOIFlag) == 0) m_kept[m_keptCount++] = c;
    }
  }

  b2Contact* First(b2Contact* head)
  {
    if (!m_haveKept) {
      m_mode = e_list;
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
      case e_list:
        return c->GetNext();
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

  b2Contact* m_known;  // the list's head when the contacts were kept
  b2Contact** m_kept;
  int32 m_keptCount;
  int32 m_index;
  bool m_haveKept;
  Mode m_mode;
};

#endif
