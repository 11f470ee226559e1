#pragma once
// The system's dialogs (message boxes, file dialogs, the colour dialog) and
// the answer provider that stands for the user. A program asks; the answer
// provider of the process (installed by the desktop or a test) answers; with
// no provider, or a provider that gives no answer, each dialog takes its
// cancel road: a message box answers the result of its Escape key (IDCANCEL
// when it has a Cancel button, IDNO for Yes/No, IDABORT for
// Abort/Retry/Ignore, IDOK for a box with only OK) and file and colour
// dialogs answer false with the caller's values untouched. Modal dialogs of
// programs (their own dialog windows) are shown to the provider through
// OnModalDialog, which answers them by posting events (Events.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "winsys/WinTypes.h"

namespace winsys {

class Window;

struct MessageBoxRequest {
    std::wstring text;
    std::wstring caption;
    UINT style = MB_OK;
};

struct FileDialogRequest {
    bool open = true; // open (true) or save-as (false)
    std::wstring title;
    // Filter as the file dialog takes it: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    std::wstring filter;
    std::wstring defaultExtension;
    std::wstring initialPath;
    DWORD flags = 0;
};

struct ColorDialogRequest {
    COLORREF initial = 0;
    DWORD flags = 0;
};

class IAnswerProvider {
public:
    virtual ~IAnswerProvider() = default;
    // A program's modal dialog was shown; post the events that answer it
    // (none: the dialog is cancelled).
    virtual void OnModalDialog(Window& dialog) {}
    // The button the user presses (IDOK ...), or none.
    virtual std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) { return std::nullopt; }
    // The path the user chooses, or none.
    virtual std::optional<std::wstring> AnswerFileDialog(const FileDialogRequest& request) { return std::nullopt; }
    // The colour the user chooses, or none.
    virtual std::optional<COLORREF> AnswerColorDialog(const ColorDialogRequest& request) { return std::nullopt; }
    // A nested loop waits for the user (a script asking for a point) and the
    // window system's queue is empty: run the host's own input until `ended`
    // answers true. False (the default) when the host has no input of its
    // own or stopped first, so the loop ends as if the user had pressed
    // Escape.
    virtual bool WaitForInput(const std::function<bool()>& ended) { return false; }
};

// Installs the process's answer provider (null: none); answers the previous one.
IAnswerProvider* SetAnswerProvider(IAnswerProvider* provider);
IAnswerProvider* GetAnswerProvider();

// The result of a box when the user gives no answer (its Escape result).
int GetMessageBoxCancelResult(UINT style);
// Shows a message box; the button pressed.
int ShowMessageBox(const MessageBoxRequest& request);
// Shows a file dialog; true and the chosen path when the user chose one.
bool ShowFileDialog(const FileDialogRequest& request, std::wstring& path);
// Shows the colour dialog; true and the chosen colour when the user chose one.
bool ShowColorDialog(const ColorDialogRequest& request, COLORREF& colour);

// An answer provider for tests and scripted sessions: answers are queued in
// the order the dialogs will come, one answer per dialog; a dialog without a
// queued answer is left unanswered. Every request is kept for inspection.
class CQueuedAnswerProvider : public IAnswerProvider {
public:
    using DialogAnswer = std::function<void(Window& dialog)>;

    void QueueDialogAnswer(DialogAnswer answer) { m_dialogs.push_back(std::move(answer)); }
    void QueueMessageBoxAnswer(int result) { m_boxes.push_back(result); }
    void QueueFileAnswer(const std::wstring& path) { m_files.push_back(path); }
    void QueueColorAnswer(COLORREF colour) { m_colours.push_back(colour); }

    void OnModalDialog(Window& dialog) override;
    std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) override;
    std::optional<std::wstring> AnswerFileDialog(const FileDialogRequest& request) override;
    std::optional<COLORREF> AnswerColorDialog(const ColorDialogRequest& request) override;

    const std::vector<std::wstring>& GetDialogsShown() const { return m_dialogsShown; }
    const std::vector<MessageBoxRequest>& GetMessageBoxesShown() const { return m_boxesShown; }
    const std::vector<FileDialogRequest>& GetFileDialogsShown() const { return m_filesShown; }
    const std::vector<ColorDialogRequest>& GetColorDialogsShown() const { return m_coloursShown; }

private:
    std::vector<DialogAnswer> m_dialogs;
    std::vector<int> m_boxes;
    std::vector<std::wstring> m_files;
    std::vector<COLORREF> m_colours;
    std::vector<std::wstring> m_dialogsShown;
    std::vector<MessageBoxRequest> m_boxesShown;
    std::vector<FileDialogRequest> m_filesShown;
    std::vector<ColorDialogRequest> m_coloursShown;
};

// Installs a provider for a scope and puts the previous one back after.
class ScopedAnswerProvider {
public:
    explicit ScopedAnswerProvider(IAnswerProvider* provider) : m_previous(SetAnswerProvider(provider)) {}
    ~ScopedAnswerProvider() { SetAnswerProvider(m_previous); }
    ScopedAnswerProvider(const ScopedAnswerProvider&) = delete;
    ScopedAnswerProvider& operator=(const ScopedAnswerProvider&) = delete;

private:
    IAnswerProvider* m_previous;
};

} // namespace winsys
