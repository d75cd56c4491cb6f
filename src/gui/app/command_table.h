#pragma once

#include "core/method/sorvik_settings.h"

#include <vector>

namespace tickvane {

// The one table of the window's commands: menu texts, the menu they sit in, the keyboard
// shortcuts and the method switches they flip. The menu bar and the shortcuts are built from it.
// Nothing here needs Qt, so the table is tested as plain data.

struct CommandInfo {
    int id = 0;
    const char* menuText = ""; // with "&" before the mnemonic where the menu has one
    bool checkable = false;
};

// A key (in Qt's portable key-sequence text) and the command it sends.
struct ShortcutInfo {
    const char* keys = "";
    int id = 0;
};

// A method menu item: it flips one switch of the method record.
struct MethodSwitchCommand {
    int id = 0;
    SorvikSettings::Field field = SorvikSettings::Chicago;
};

// One entry of a menu: a command (id > 0), a separator (id 0 and no items), or a submenu (a
// title and its items).
struct MenuItemSpec {
    int id = 0;
    const char* title = nullptr;
    std::vector<MenuItemSpec> items;
};

struct MenuLayout {
    const char* title = "";
    std::vector<MenuItemSpec> items;
};

const std::vector<CommandInfo>& Commands();
// The entry of `id`, or null for a command without a menu item.
const CommandInfo* FindCommand(int id);
// `SHORTCUTS`, besides space, Enter and Delete which the window's key handling sees first.
const std::vector<ShortcutInfo>& Shortcuts();
const std::vector<MethodSwitchCommand>& MethodSwitchCommands();
const MethodSwitchCommand* FindMethodSwitch(int id);
// The menu bar `IDM_SORVIK`, with a File menu that also imports and exports price files.
const std::vector<MenuLayout>& MainMenu();

} // namespace tickvane
