// The menu bar `MainMenu1`: every menu and item of the window, built from
// one table.
#ifndef APP_MAIN_MENU_H_
#define APP_MAIN_MENU_H_

#include <span>
#include <string_view>

#include "app/frm_main.h"

class QMenuBar;

namespace rungwise {

enum class Radio { kNone, kMarked, kUnmarked };

struct MenuEntry {
  int depth;            // 0: a menu of the bar; 1: its item; 2: submenu item
  const char* name;     // object name of the action
  const char* caption;  // "-" for a separator line
  const char* shortcut = nullptr;  // as shown: Shift+, Ctrl+, Alt+, the key
  int icon = -1;                   // index into ImageList1
  Handler handler = nullptr;       // null: the item does nothing
  Radio radio = Radio::kNone;      // radio items of one group
  // A shortcut only ladderview gives the item, whose command acts there.
  const char* viewer_shortcut = nullptr;
  // An item of ladderview alone, for a command the basic program lacks.
  bool viewer_only = false;
};

std::span<const MenuEntry> MainMenuEntries();
// Whether the item named `name` is one of ladderview alone.
bool IsViewerOnlyItem(std::string_view name);

// Fills `bar` from the table, wiring handlers to `window`. Where two items
// show the same shortcut, the first in menu order owns the key and the
// other only shows its text; in ladderview an item whose command acts goes
// before one that does nothing, so F3 finds the next hit there rather than
// adding no branch.
void BuildMainMenu(QMenuBar* bar, TFrmMain* window);

}  // namespace rungwise

#endif  // APP_MAIN_MENU_H_
