/*
 * Builds the configuration in three layers: the struct's defaults, then matching keys from the INI
 * file, then four environment variables.
 */
#include "core/util/config.h"

#include "core/platform/ini_file.h"

#include <cstdlib>

namespace tickvane {

namespace {

void Override(std::string& value, const char* variable)
{
    // A variable that is set replaces the value even when it is empty; only a null from getenv
    // leaves the value as it was.
    if (const char* text = std::getenv(variable))
        value = text;
}

} // namespace

Config Config::Load(const std::filesystem::path& file)
{
    Config config;
    const IniFile ini = IniFile::Load(file);
    // Each lookup passes the current value as its fallback, so a key the file lacks keeps the
    // default.
    config.serviceHost = ini.GetText("services", "host", config.serviceHost);
    config.secureHost = ini.GetText("services", "secureHost", config.secureHost);
    config.quoteHost = ini.GetText("quotes", "host", config.quoteHost);
    config.quoteKey = ini.GetText("quotes", "key", config.quoteKey);
    config.webLogPage = ini.GetText("web", "webLog", config.webLogPage);
    config.manualPage = ini.GetText("web", "manual", config.manualPage);
    config.videoPage = ini.GetText("web", "video", config.videoPage);
    config.supportEmail = ini.GetText("support", "email", config.supportEmail);
    // These run after the file is read, so the environment wins; the web pages and the support
    // address have no variable.
    Override(config.serviceHost, "TICKVANE_SERVICE_HOST");
    Override(config.secureHost, "TICKVANE_SECURE_HOST");
    Override(config.quoteHost, "TICKVANE_QUOTE_HOST");
    Override(config.quoteKey, "TICKVANE_QUOTE_KEY");
    return config;
}

} // namespace tickvane
