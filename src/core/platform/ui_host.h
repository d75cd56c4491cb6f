#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tickvane {

// What the core asks of whoever shows it: the Qt window in the program, plain text in the CLI,
// a recorder in tests. The core never shows anything itself.
class UiHost {
public:
    enum class BoxKind { Error, Warning, Information, Question };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~UiHost() = default;

    // A modal message box with the given caption and text. Question boxes offer Yes and No.
    virtual Answer MessageBox(const std::string& caption, const std::string& text, BoxKind kind) = 0;
    virtual void Beep() = 0;
    // Asks every visible view of the session to repaint.
    virtual void Repaint() = 0;
    // Runs the task later on the UI thread. Callable from any thread.
    virtual void Post(std::function<void()> task) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // Lets the user choose a file to write; nullopt when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(
        const std::string& title, const std::string& suggestedName, const std::string& filter)
        = 0;
};

} // namespace tickvane
