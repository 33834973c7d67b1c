// The binding profile reader's own text test.
#pragma once

#include <string>

// True when open occurs in text and close follows it later with at least
// one byte between them.
bool StrHasEnclosed(std::string text, std::string open, std::string close);
