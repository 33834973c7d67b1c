// Property keys and property values, as the Sensor API and the portable-device
// value collections carry them.
#pragma once
#include <cstring>

#include "winapi/oleauto.h"

typedef double DOUBLE;
typedef LONG SCODE;

// A property: the GUID of its set and its number in the set.
typedef struct _tagpropertykey {
  GUID fmtid;
  DWORD pid;
} PROPERTYKEY;
typedef const PROPERTYKEY& REFPROPERTYKEY;

// A value with its type; only the members the engine and the stand-in use.
typedef struct tagPROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    ULONG ulVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    LPWSTR pwszVal;  // task memory (CoTaskMemAlloc)
    IUnknown* punkVal;
  };
} PROPVARIANT, *LPPROPVARIANT;

// An empty value (VT_EMPTY, all bits 0).
inline void PropVariantInit(PROPVARIANT* value) { std::memset(value, 0, sizeof(*value)); }
// Frees what the value owns (a string, a reference) and leaves it empty.
HRESULT WINAPI PropVariantClear(PROPVARIANT* value);
// A copy that owns its own string or reference.
HRESULT WINAPI PropVariantCopy(PROPVARIANT* copy, const PROPVARIANT* source);
