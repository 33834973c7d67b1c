// The texture generator; a placeholder that the asset helper fills.
#pragma once

struct TextureGenerator {};
