// On Windows this makes the GUIDs of the headers that follow into
// definitions; the stand-in defines its GUIDs in its own sources.
#pragma once
