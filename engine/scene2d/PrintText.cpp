// The print commands: the buffer they fill, the text that draws it, its size
// and its default font.
#include "scene2d/PrintText.h"
#include "core/display/Display.h"

#include "core/base/String.h"
#include "scene2d/Text.h"

namespace {

cString g_printBuffer("", 100);
cText* g_printText = nullptr;
bool g_printSizeSet = false;
int g_trueTypeDefault = 0;  // 0 bitmap font images, 1 built-in TrueType font

}  // namespace

namespace TYN {

void PrintLine(const char* text)
{
  if (text && *text) g_printBuffer.Append(text);
  g_printBuffer.Append("\n");
}

void SetPrintSize(float size)
{
  g_printSizeSet = true;
  if (g_printText) g_printText->SetSize(size);
}

void UseTrueTypeDefaultFont(int flag)
{
  if (g_printText) {
    if (g_trueTypeDefault == 0 && flag == 1) g_printText->SetFont(nullptr);
    else if (g_trueTypeDefault == 1 && flag == 0) g_printText->SetFontImage(nullptr);
  }
  g_trueTypeDefault = flag != 0 ? 1 : 0;
}

cString& GetPrintBuffer() { return g_printBuffer; }
cText* GetPrintText() { return g_printText; }
void SetPrintText(cText* text) { g_printText = text; }
bool IsPrintSizeSet() { return g_printSizeSet; }
bool IsTrueTypeDefaultFont() { return g_trueTypeDefault != 0; }
void SetPrintSizeSet(bool set) { g_printSizeSet = set; }

}  // namespace TYN

namespace {

// The print text follows the virtual area; setting the virtual resolution
// sizes it to a thirtieth of the width until a size of its own is set.
class cPrintTextDisplayListener final : public TYN::cDisplayListener {
 public:
  void OnVirtualArea() override
  {
    if (g_printText) g_printText->RefreshSize();
  }
  void OnVirtualResolution(int width, int height) override
  {
    if (g_printText && !g_printSizeSet) g_printText->SetSize((float)width / 30.0f);
  }
};

cPrintTextDisplayListener g_printTextDisplayListener;
[[maybe_unused]] const bool g_bPrintTextListens =
    (TYN::AddDisplayListener(&g_printTextDisplayListener), true);

}  // namespace
