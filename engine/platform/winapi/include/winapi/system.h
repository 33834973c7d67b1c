#pragma once
#include "winapi/base.h"
