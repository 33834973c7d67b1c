// The stand-in's COM objects: reference counting and the count of live
// objects and strings that tests read.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstring>

namespace winapi {

// COM objects and BSTRs of the stand-in that are still alive.
extern std::atomic<int> g_liveComAllocations;

inline bool SameGuid(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// An object of one interface, made with one reference; the last Release
// deletes it. It answers IUnknown and its own interface.
template <class Interface>
class ComObject : public Interface {
 public:
  explicit ComObject(const IID& iid) : m_iid(iid) { ++g_liveComAllocations; }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    if (!object) return E_POINTER;
    if (!SameGuid(iid, IID_IUnknown) && !SameGuid(iid, m_iid)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() { --g_liveComAllocations; }

 private:
  const IID& m_iid;
  std::atomic<ULONG> m_references{1};
};

// The class factories of the creatable classes: the WMI locator (wbem.cpp),
// the sensor manager and the portable-device value collection (sensors.cpp).
HRESULT CreateWbemLocator(REFIID iid, LPVOID* object);
HRESULT CreateSensorManager(REFIID iid, LPVOID* object);
HRESULT CreatePortableDeviceValues(REFIID iid, LPVOID* object);

}  // namespace winapi
