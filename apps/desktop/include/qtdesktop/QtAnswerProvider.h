#pragma once
// QtAnswerProvider: the person at the window answers the system's dialogs:
// message boxes become Qt message boxes, file dialogs Qt file dialogs and
// the colour dialog Qt's;
// the module's own modal dialogs are drawn from their windows (DialogWidget)
// and run until they end.
#include "winsys/SystemDialogs.h"

class QWidget;

namespace qtdesktop {

class QtAnswerProvider : public winsys::IAnswerProvider {
public:
    explicit QtAnswerProvider(QWidget* parent) : m_parent(parent) {}
    void OnModalDialog(winsys::Window& dialog) override;
    std::optional<int> AnswerMessageBox(const winsys::MessageBoxRequest& request) override;
    std::optional<std::wstring> AnswerFileDialog(const winsys::FileDialogRequest& request) override;
    // Qt's colour dialog, starting at the request's colour.
    std::optional<COLORREF> AnswerColorDialog(const winsys::ColorDialogRequest& request) override;
    // Runs Qt's events (the user's clicks go to the view) until `ended`;
    // false when the application quit first.
    bool WaitForInput(const std::function<bool()>& ended) override;

    // "Text (*.txt)|*.txt|All (*.*)|*.*||" as Qt's filter: "Text (*.txt);;All (*.*)".
    static std::wstring QtFilterOf(const std::wstring& filter);

private:
    QWidget* m_parent;
};

} // namespace qtdesktop
