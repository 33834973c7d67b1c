// Media Foundation's events.
#pragma once
#include "winapi/mediafoundation.h"
