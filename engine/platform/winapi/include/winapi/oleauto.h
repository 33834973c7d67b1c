// OLE automation strings and variants, as WMI hands out property values.
#pragma once
#include "winapi/com.h"

// A length-prefixed string; SysAllocString makes one, SysFreeString frees it
// (null is allowed for both).
typedef OLECHAR* BSTR;
BSTR WINAPI SysAllocString(const OLECHAR* text);
void WINAPI SysFreeString(BSTR text);
UINT WINAPI SysStringLen(BSTR text);

typedef unsigned short VARTYPE;
enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_UI4 = 19,
  VT_LPWSTR = 31,
};
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// A value with its type; only the members WMI's properties use.
typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
  };
} VARIANT, *LPVARIANT;

void WINAPI VariantInit(VARIANT* value);
// Frees what the value owns (a string) and leaves it empty.
HRESULT WINAPI VariantClear(VARIANT* value);
