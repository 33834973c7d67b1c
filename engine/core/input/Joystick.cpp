// Joystick records as the engine reads them, and the joystick commands.
#include "core/input/Joystick.h"

#include <cstring>

#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "platform/seam/Input.h"

// The record takes over the device and releases it in the destructor. It counts as connected from
// the start, before the first poll.
cJoystick::cJoystick(void* device, const char* name) : m_pDevice(device), m_iKind(kDirectInput), m_sName(name)
{
}

cJoystick::cJoystick(unsigned int userIndex, const char* name)
    : m_iUserIndex(userIndex), m_iKind(kXInput), m_sName(name)
{
}

cJoystick::~cJoystick()
{
  // An XInput pad is just a user index, so it has nothing to release.
  if (m_iKind == kDirectInput && m_pDevice) TYN::PlatformReleaseDevice(m_pDevice);
}

void cJoystick::Update()
{
  // The copy must come before the poll, which overwrites the buttons; comparing the two arrays
  // then shows what changed in this update.
  std::memcpy(m_iPrevButtons, m_iButtons, sizeof(m_iButtons));
  Poll();
}

int cJoystick::Poll()
{
  // Read into a local array and copied to the members after a successful read, so a failed poll
  // leaves the last good axis values in place.
  float axes[6];
  if (m_iKind == kXInput) {
    // A pad that has gone is looked for again about once in 101 frames.
    if (!m_iConnected && TYN::RandomRange(0, 100) != 0) return 0;
    if (!TYN::PlatformReadPad(m_iUserIndex, axes, m_iButtons)) {
      m_iConnected = 0;
      return 0;
    }
  } else if (!TYN::PlatformReadDevice(m_pDevice, axes, m_iSlider, m_iPOV, m_iButtons)) {
    m_iConnected = 0;
    return 0;
  }
  // Also brings back a controller that had gone. The axes are stored raw; the dead zone is applied
  // by the getters.
  m_iConnected = 1;
  m_fX = axes[0];
  m_fY = axes[1];
  m_fZ = axes[2];
  m_fRX = axes[3];
  m_fRY = axes[4];
  m_fRZ = axes[5];
  return 1;
}

namespace TYN {

cJoystickSlot g_pJoystick[kMaxJoysticks] = {};

cJoystick* GetJoystickSlot(int slot)
{
  if (slot < 0 || slot >= kMaxJoysticks) return nullptr;
  // Pairs with the release store in Publish: a reader that sees the pointer also sees the finished
  // record, even while enumeration is still running.
  return g_pJoystick[slot].load(std::memory_order_acquire);
}

namespace {

// Fills the free slots in order. Only the enumeration thread writes the
// slots, so it may read them plainly; a slot is published with its record
// complete.
class cSlotSink final : public cJoystickSink {
 public:
  explicit cSlotSink(cJoystickSlot* slots) : m_pSlots(slots) {}

  bool HasRoom() override { return FirstEmpty() >= 0; }
  void AddDevice(void* device, const char* name) override { Publish(new cJoystick(device, name)); }
  void AddPad(unsigned int userIndex, const char* name) override { Publish(new cJoystick(userIndex, name)); }

 private:
  // The first free slot, or -1 when the table is full. Since slots are not emptied here,
  // controllers keep the order in which they were found.
  int FirstEmpty() const
  {
    for (int slot = 0; slot < kMaxJoysticks; ++slot)
      if (!m_pSlots[slot].load(std::memory_order_relaxed)) return slot;
    return -1;
  }
  void Publish(cJoystick* joystick)
  {
    int slot = FirstEmpty();
    if (slot < 0) {
      // With a full table the sink still owns the record; deleting it also releases its
      // DirectInput device.
      delete joystick;
      return;
    }
    m_pSlots[slot].store(joystick, std::memory_order_release);
  }

  cJoystickSlot* m_pSlots;
};

// Binds the engine's own table, because the scan callback given to the platform takes no
// arguments.
unsigned int ScanEngineSlots() { return JoystickEnumThread(g_pJoystick); }

// The Windows half's enumeration thread fills the engine's slots.
[[maybe_unused]] const bool g_bJoystickScanGiven = (PlatformSetJoystickScan(ScanEngineSlots), true);

}  // namespace

unsigned int JoystickEnumThread(cJoystickSlot* slots)
{
  // The table must have kMaxJoysticks entries, as the sink searches that many.
  cSlotSink sink(slots);
  PlatformFindJoysticks(sink);
  return 0;
}

void WaitForJoystickDetection() { PlatformWaitForJoysticks(); }

void WaitForJoystickThread() { PlatformWaitForJoysticks(); }

// ----------------------------------------------------------------- commands

namespace {

// Commands number joysticks from 1, slots from 0: joystick 1 is slot 0 and joystick 8 is slot 7.
bool CheckIndex(int index)
{
  if (index >= 1 && index <= kMaxJoysticks) return true;
  ReportErrorText("Invalid joystick index, valid range is 1-8");
  return false;
}

// The record of a checked joystick number, or null after reporting that it
// does not exist.
cJoystick* Existing(int index)
{
  cJoystick* joystick = GetJoystickSlot(index - 1);
  if (!joystick) {
    cString error;
    error.Format("Joystick %d does not exist", index);
    ReportError(error);
  }
  return joystick;
}

template <class Read>
auto ReadJoystick(int index, Read read) -> decltype(read(*(cJoystick*)nullptr))
{
  // A bad number and a missing joystick each report one error, and the reading is then 0 in the
  // type the reader returns, int or float.
  cJoystick* joystick = CheckIndex(index) ? Existing(index) : nullptr;
  return joystick ? read(*joystick) : 0;
}

}  // namespace

int GetRawJoystickConnected(int index)
{
  if (!CheckIndex(index)) return 0;
  // Asks the slot directly instead of using Existing, so a game can probe for controllers without
  // raising an error. The answer is that of the last poll.
  cJoystick* joystick = GetJoystickSlot(index - 1);
  return joystick ? joystick->m_iConnected : 0;
}

char* GetRawJoystickName(int index)
{
  if (!CheckIndex(index)) return nullptr;
  cJoystick* joystick = GetJoystickSlot(index - 1);
  if (!joystick) return nullptr;
  unsigned int length = joystick->m_sName.GetLength();
  // The copy is allocated with new[] and passes to the caller, who must free it. A bad number or
  // an empty slot gives null instead of an empty string.
  char* name = new char[length + 1];
  std::memcpy(name, joystick->m_sName.GetStr(), length);
  name[length] = 0;
  return name;
}

float GetRawJoystickX(int index)
{
  // Small readings are cut, not rescaled: 0.1 reads as 0, while 0.2 stays 0.2.
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetX(); });
}
float GetRawJoystickY(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetY(); });
}
float GetRawJoystickZ(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetZ(); });
}
float GetRawJoystickRX(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRX(); });
}
float GetRawJoystickRY(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRY(); });
}
float GetRawJoystickRZ(int index)
{
  return ReadJoystick(index, [](const cJoystick& j) { return j.GetRZ(); });
}

int GetRawJoystickSlider(int index, int slider)
{
  // Sliders and POVs are numbered 0 and 1, unlike joysticks and buttons, and another number reads
  // as 0 without an error.
  return ReadJoystick(index, [slider](const cJoystick& j) { return j.GetSlider(slider); });
}

int GetRawJoystickPOV(int index, int pov)
{
  // A centred POV has all bits set and so arrives as -1; 9000 means 90 degrees.
  return ReadJoystick(index, [pov](const cJoystick& j) { return j.GetPOV(pov); });
}

int GetRawJoystickButtonState(int index, int button)
{
  if (!CheckIndex(index)) return 0;
  // GetButton indexes its array unchecked, so the range is enforced here. Button 1 is element 0
  // and button 64 element 63.
  if (button < 1 || button > cJoystick::kButtons) {
    ReportErrorText("Invalid joystick button index, valid range is 1-64");
    return 0;
  }
  cJoystick* joystick = Existing(index);
  return joystick ? joystick->GetButton(button - 1) : 0;
}

}  // namespace TYN
