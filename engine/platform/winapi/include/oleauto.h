// OLE automation strings and variants.
#pragma once
#include "winapi/oleauto.h"
