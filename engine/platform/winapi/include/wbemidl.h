// WMI: the locator, a namespace's services, instance enumeration and
// properties.
#pragma once
#include "winapi/com.h"
#include "winapi/oleauto.h"
#include "winapi/wbem.h"
