// The portable-device value collections: properties and their values, as the
// Sensor API takes and gives settings.
#pragma once
#include "winapi/com.h"
#include "winapi/propvariant.h"

struct IPortableDeviceKeyCollection;

// A collection of (key, value) pairs; setting a key again replaces its value.
struct IPortableDeviceValues : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) = 0;
  // The pair at index (0 to count - 1); the value is a copy for the caller to clear.
  virtual HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, const PROPVARIANT* value) = 0;
  // A copy of the value for the caller to clear; HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a
  // missing key.
  virtual HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetUnsignedIntegerValue(REFPROPERTYKEY key, ULONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUnsignedIntegerValue(REFPROPERTYKEY key, ULONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetErrorValue(REFPROPERTYKEY key, HRESULT value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetErrorValue(REFPROPERTYKEY key, HRESULT* value) = 0;
  // The collection is held by reference.
  virtual HRESULT STDMETHODCALLTYPE SetIPortableDeviceValuesValue(REFPROPERTYKEY key,
                                                                  IPortableDeviceValues* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIPortableDeviceValuesValue(REFPROPERTYKEY key,
                                                                  IPortableDeviceValues** value) = 0;
};

// Made with CoCreateInstance(CLSID_PortableDeviceValues, ..., IID_IPortableDeviceValues, ...).
extern const CLSID CLSID_PortableDeviceValues;
extern const IID IID_IPortableDeviceValues;
