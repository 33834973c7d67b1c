// Media Foundation's media session.
#pragma once
#include "winapi/mediafoundation.h"
