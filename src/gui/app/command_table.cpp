/*
 * Holds the window's commands as static data: each command's menu text and whether it can be
 * checked, the keys that send commands, the method switch each numbered method item flips, and how
 * the menu bar nests. Each table is built once on first use and returned by reference, so pointers
 * from the Find functions stay valid for the rest of the program. The numeric method ids tie the
 * tables together. An id placed in MainMenu takes its text from Commands and, if it is listed in
 * MethodSwitchCommands, its switch as well.
 */
#include "gui/app/command_table.h"

#include "gui/app/command_ids.h"

#include <algorithm>

namespace tickvane {

namespace {

using F = SorvikSettings::Field;

// MenuItemSpec marks a separator with id 0 and no title, so Item(Separator) yields a separator.
constexpr int Separator = 0;

// A plain command entry, with no title and no items.
MenuItemSpec Item(int id)
{
    return MenuItemSpec { id, nullptr, {} };
}

// Id 0 with a title makes a submenu. The title, not the id, is what tells a submenu apart from a
// separator.
MenuItemSpec Submenu(const char* title, std::vector<MenuItemSpec> items)
{
    return MenuItemSpec { 0, title, std::move(items) };
}

} // namespace

const std::vector<CommandInfo>& Commands()
{
    using namespace command;
    // Entries marked `true` become checkable actions. The same text can appear under two ids ("R3"
    // for 40036 and 40044, "Veruzi Blade" for 40039 and 40060) because each sits in a different
    // submenu of MainMenu. "&&" shows a single literal ampersand in Qt menu text.
    static const std::vector<CommandInfo> table = {
        { ImportPriceFile, "&Import Price File..." },
        { ExportData, "Export Stock Data..." },
        { Exit, "&Exit" },
        { CopyChart, "Copy to Clipboard" },
        { LinesAnyAngle, "Draw lines at any angle", true },
        { LinesHorizontal, "Draw Horizontal lines", true },
        { LinesVertical, "Draw Vertical lines", true },
        { LinesFibonacci, "Draw Fibonacci lines", true },
        { SetOpenPoint, "Set Open point" },
        { SetClosePoints, "Set Close points" },
        { Alerts, "Alerts..." },
        { TradeSettings, "Settings..." },
        { ChangeTickValues, "Change Tick Values..." },
        { StartOver, "Start-over" },
        { AbortSession, "Abort trading session" },
        { BackOneBar, "Back one bar" },
        { SkipToNextDay, "Skip to the next day..." },
        { SkipToEndOfDay, "Skip to the end of the day..." },
        { MovingAverages, "Moving Averages..." },
        { Macd, "MACD..." },
        { Stochastics, "Stochastics..." },
        { Bollinger, "Bollinger Bands..." },
        { Rsi, "Relative Strength (RSI)..." },
        { Dmi, "Directional Movement (DMI)..." },
        { Keltner, "Keltner Channels..." },
        { SwingHighLow, "Swing High/Low..." },
        { Candlesticks, "Show Candlesticks", true },
        { ShowVolume, "Show Volume", true },
        { MethodSettings, "Settings..." },
        { SetAlarms, "Set Alarms..." },
        { 40033, "Chicago", true },
        { 40078, "PDSC && ORB", true },
        { 40034, "Opening Range", true },
        { 40035, "WP/20", true },
        { 40036, "R3", true },
        { 40045, "End of day L/S", true },
        { 40037, "ORC", true },
        { 40038, "WMD Extreme", true },
        { 40039, "Veruzi Blade", true },
        { 40068, "DeriZ", true },
        { 40079, "Rovaruda", true },
        { 40040, "Sorvik Position", true },
        { 40041, "YOR", true },
        { 40042, "MP/20", true },
        { 40043, "YP/20", true },
        { 40044, "R3", true },
        { 40060, "Veruzi Blade", true },
        { 40061, "Switch Blade", true },
        { 40062, "MAC Attack", true },
        { 40064, "The Wall", true },
        { 40065, "The Zone", true },
        { 40066, "PowerPlay", true },
        { 40067, "RIV Avodava", true },
        { ViewTips, "View Tips" },
        { VideoDemo, "View Video Demo..." },
        { UserManual, "&User Manual" },
        { About, "&About Tickvane" },
    };
    return table;
}

const CommandInfo* FindCommand(int id)
{
    // A linear search over a few dozen entries. An id without a menu item, such as BuyKey, gives
    // null, and BuildMenus then shows "?".
    const auto& table = Commands();
    const auto found
        = std::find_if(table.begin(), table.end(), [id](const CommandInfo& c) { return c.id == id; });
    return found == table.end() ? nullptr : &*found;
}

const std::vector<ShortcutInfo>& Shortcuts()
{
    using namespace command;
    // Several keys can send one command: "+" and "B" both buy, and "-" and "S" both sell. The
    // window puts a key on the command's menu action when there is one, so "Ctrl+C" shows beside
    // Copy to Clipboard.
    static const std::vector<ShortcutInfo> table = {
        { "+", BuyKey },
        { "-", SellKey },
        { "B", BuyKey },
        { "Ctrl+C", CopyChart },
        { "Ctrl+N", SkipToNextDay },
        { "S", SellKey },
        { "Alt+Backspace", BackOneBar },
        { "Del", DeleteLine },
        { "F5", Refresh },
        { "Ctrl+Return", TradeAction },
        { "Ctrl+Enter", TradeAction }, // the keypad's Enter
        { "Ctrl+Space", Next },
    };
    return table;
}

const std::vector<MethodSwitchCommand>& MethodSwitchCommands()
{
    // A method item flips the field listed here. 40033 and 40078 both flip Chicago, so both menu
    // checks follow that one switch. An id missing from this table is not a method switch.
    static const std::vector<MethodSwitchCommand> table = {
        { 40033, F::Chicago },
        { 40078, F::Chicago }, // the same switch under a second name
        { 40034, F::Opening },
        { 40035, F::WP20 },
        { 40036, F::R3 },
        { 40045, F::EDS },
        { 40037, F::ORC },
        { 40038, F::WMD },
        { 40039, F::VeruziIntra },
        { 40068, F::DeriZ },
        { 40079, F::Rovaruda },
        { 40040, F::Position },
        { 40041, F::YOR },
        { 40042, F::MP20 },
        { 40043, F::YP20 },
        { 40044, F::DailyR3 },
        { 40060, F::Veruzi },
        { 40061, F::SwitchBlade },
        { 40062, F::MacAttack },
        { 40064, F::Wall },
        { 40065, F::Zone },
        { 40066, F::PowerPlay },
        { 40067, F::UltraStability },
    };
    return table;
}

const MethodSwitchCommand* FindMethodSwitch(int id)
{
    // Null tells RunCommand that the id is not a method switch, and RunCommand checks this before
    // flipping anything.
    const auto& table = MethodSwitchCommands();
    const auto found
        = std::find_if(table.begin(), table.end(), [id](const MethodSwitchCommand& c) { return c.id == id; });
    return found == table.end() ? nullptr : &*found;
}

const std::vector<MenuLayout>& MainMenu()
{
    using namespace command;
    // Menus and items appear on the menu bar in the order written here. The window finds the
    // "Indicators" menu by matching this title text to hand it to the header, so renaming it here
    // needs the same change in the window.
    static const std::vector<MenuLayout> menu = {
        { "&File", { Item(ImportPriceFile), Item(ExportData), Item(Separator), Item(Exit) } },
        { "&Edit",
            { Item(CopyChart),
                Submenu("Drawing Trendines...",
                    { Item(LinesAnyAngle), Item(LinesHorizontal), Item(LinesVertical),
                        Item(LinesFibonacci) }),
                Item(Separator), Item(SetOpenPoint), Item(SetClosePoints), Item(Separator), Item(Alerts),
                Item(TradeSettings), Item(ChangeTickValues) } },
        { "&Trading",
            { Item(StartOver), Item(AbortSession), Item(Separator), Item(BackOneBar), Item(SkipToNextDay),
                Item(SkipToEndOfDay) } },
        { "Indicators",
            { Item(MovingAverages), Item(Macd), Item(Stochastics), Item(Bollinger), Item(Rsi), Item(Dmi),
                Item(Keltner), Item(SwingHighLow), Item(Separator), Item(Candlesticks), Item(ShowVolume) } },
        { "Sorvik",
            { Item(MethodSettings), Item(SetAlarms), Item(Separator),
                Submenu("Intraday",
                    { Item(40033), Item(40078), Item(40034), Item(40035), Item(40036), Item(40045),
                        Item(40037), Item(40038), Item(40039), Item(40068), Item(40079) }),
                Submenu("Daily",
                    { Item(40040), Item(40041), Item(40042), Item(40043), Item(40044), Item(40060),
                        Item(40061), Item(40062) }),
                Submenu("Level 3", { Item(40064), Item(40065), Item(40066), Item(40067) }) } },
        { "&Help", { Item(ViewTips), Item(VideoDemo), Item(UserManual), Item(About) } },
    };
    return menu;
}

} // namespace tickvane
