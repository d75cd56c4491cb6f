#pragma once

#include "core/platform/ui_host.h"

#include <string>
#include <vector>

namespace tickvane {

// A stand-in for the windows when a loader runs on the calling thread (a tool, the server's
// import, a check): the boxes' texts are kept and posted tasks run at once.
class SameThreadUiHost : public UiHost {
public:
    Answer MessageBox(const std::string&, const std::string& text, BoxKind) override
    {
        messages.push_back(text);
        return Answer::Ok;
    }
    void Beep() override { }
    void Repaint() override { }
    void Post(std::function<void()> task) override { task(); }
    void OpenUrl(const std::string&) override { }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }

    std::vector<std::string> messages;
};

} // namespace tickvane
