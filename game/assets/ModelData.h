// Model data; a placeholder that the asset helper fills.
#pragma once

struct ModelData {};
