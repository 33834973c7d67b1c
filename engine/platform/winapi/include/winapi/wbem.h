// WMI's client interfaces. The stand-in's WMI has one namespace,
// "root\cimv2", with one class, "Win32_PNPEntity": an instance for every
// device on SDL's joystick API, whose "DeviceID" carries the USB vendor and
// product ids, and "IG_" when SDL takes the device as a game controller
// (as Windows marks XInput devices).
#pragma once
#include "winapi/com.h"
#include "winapi/oleauto.h"

typedef enum tag_WBEMSTATUS {
  WBEM_NO_ERROR = 0,
  WBEM_S_NO_ERROR = 0,
  WBEM_S_FALSE = 1,
  WBEM_S_TIMEDOUT = 0x40004,
  WBEM_E_FAILED = (int)0x80041001,
  WBEM_E_NOT_FOUND = (int)0x80041002,
  WBEM_E_INVALID_PARAMETER = (int)0x80041008,
  WBEM_E_INVALID_NAMESPACE = (int)0x8004100E,
  WBEM_E_INVALID_CLASS = (int)0x80041010,
} WBEMSTATUS;

typedef enum tag_WBEM_TIMEOUT_TYPE { WBEM_NO_WAIT = 0, WBEM_INFINITE = (int)0xFFFFFFFF } WBEM_TIMEOUT_TYPE;

typedef enum tag_WBEM_GENERIC_FLAG_TYPE {
  WBEM_FLAG_RETURN_IMMEDIATELY = 0x10,
  WBEM_FLAG_FORWARD_ONLY = 0x20,
} WBEM_GENERIC_FLAG_TYPE;

typedef LONG CIMTYPE;

struct IWbemContext;

// One instance of a class.
struct IWbemClassObject : public IUnknown {
  // The property's value (a new copy the caller clears with VariantClear);
  // WBEM_E_NOT_FOUND for a property the class does not have.
  virtual HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG flags, VARIANT* value, CIMTYPE* type,
                                        LONG* flavor) = 0;
};

// The instances of a class, handed out in batches.
struct IEnumWbemClassObject : public IUnknown {
  // Up to count instances into objects (each one for the caller to release);
  // WBEM_S_NO_ERROR when all count came, WBEM_S_FALSE when fewer (none at the
  // end).
  virtual HRESULT STDMETHODCALLTYPE Next(LONG timeout, ULONG count, IWbemClassObject** objects,
                                         ULONG* returned) = 0;
};

// The services of one namespace.
struct IWbemServices : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR className, LONG flags,
                                                       IWbemContext* context,
                                                       IEnumWbemClassObject** instances) = 0;
};

// Made with CoCreateInstance(CLSID_WbemLocator, ..., IID_IWbemLocator, ...).
struct IWbemLocator : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR networkResource, const BSTR user,
                                                  const BSTR password, const BSTR locale, LONG securityFlags,
                                                  const BSTR authority, IWbemContext* context,
                                                  IWbemServices** services) = 0;
};

extern const CLSID CLSID_WbemLocator;
extern const IID IID_IWbemLocator;
