#include "core/run/InputHooks.h"

#include "core/input/Input.h"
#include "core/run/Advert.h"
#include "core/run/TextEntry.h"
#include "scene2d/EditBox.h"
#include "scene2d/Sprite.h"

namespace TYN {

namespace {

// The advert takes a press on its visible sprite and opens its link.
bool AdvertTakesPress(float wx, float wy)
{
  cSprite* advert = GetAdvertSprite();
  if (!advert || !advert->GetVisible() || !advert->HitTest(wx, wy)) return false;
  const char* link = GetAdvertLink();
  if (link && *link) OpenBrowser(link);
  return true;
}

bool EditBoxTakes(cEditBox* box, float wx, float wy)
{
  return box->HitTest(wx, wy) && box->m_bVisible && box->m_bEnabled;
}

// Mouse press on the edit boxes: the first hit one gets the focus, every
// other one loses it.
bool EditBoxesTakeMousePress(float wx, float wy)
{
  cEditBox* hit = nullptr;
  for (cEditBox* box = g_EditBoxes.GetFirst(); box; box = g_EditBoxes.GetNext()) {
    if (!hit && EditBoxTakes(box, wx, wy)) {
      hit = box;
      box->SetFocus(true);
      box->SetCursorFromPoint(wx, wy);
    } else {
      box->SetFocus(false);
    }
  }
  return hit != nullptr;
}

// Touch press on the edit boxes: the first hit one takes the focus from the
// focused one; a press that hits none takes the focus away.
bool EditBoxesTakeTouchPress(float wx, float wy)
{
  cEditBox* focused = nullptr;
  for (cEditBox* box = g_EditBoxes.GetFirst(); box; box = g_EditBoxes.GetNext()) {
    if (EditBoxTakes(box, wx, wy)) {
      if (box != cEditBox::g_pCurrentEditBox) {
        if (cEditBox::g_pCurrentEditBox) cEditBox::g_pCurrentEditBox->SetFocus(false);
        box->SetFocus(true);
      }
      box->SetCursorFromPoint(wx, wy);
      return true;
    }
    if (!focused && box->m_bHasFocus) focused = box;
  }
  if (focused && focused->m_iID > 0) FocusEditBox((unsigned int)focused->m_iID, 0);
  return false;
}

void UpdateTextInput()
{
  for (cEditBox* box = g_EditBoxes.GetFirst(); box; box = g_EditBoxes.GetNext()) box->m_bChanged = 0;
  UpdateTextEntry();
  for (cEditBox* box = g_EditBoxes.GetFirst(); box; box = g_EditBoxes.GetNext()) box->Update();
}

const cInputHooks kHooks = {IsTextEntryActive, AdvertTakesPress, EditBoxesTakeMousePress,
                            EditBoxesTakeTouchPress, UpdateTextInput};

}  // namespace

void RegisterInputHooks() { SetInputHooks(kHooks); }

}  // namespace TYN
