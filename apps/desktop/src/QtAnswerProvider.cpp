#include "qtdesktop/QtAnswerProvider.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "qtdesktop/DialogWidget.h"
#include "winsys/WinTypes.h"

namespace qtdesktop {

namespace {
struct BoxButton {
    QMessageBox::StandardButton qt;
    int result;
};
} // namespace

void QtAnswerProvider::OnModalDialog(winsys::Window& dialog)
{
    DialogWidget::RunModal(dialog, m_parent);
}

bool QtAnswerProvider::WaitForInput(const std::function<bool()>& ended)
{
    if (ended())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended() || QCoreApplication::closingDown())
            loop.quit();
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    // Quitting ends the wait without the pick.
    return ended();
}

std::optional<int> QtAnswerProvider::AnswerMessageBox(const winsys::MessageBoxRequest& request)
{
    std::vector<BoxButton> buttons;
    switch (request.style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.style & MB_ICONMASK) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QString::fromStdWString(request.caption), QString::fromStdWString(request.text),
                    QMessageBox::NoButton, m_parent);
    for (const BoxButton& b : buttons)
        box.addButton(b.qt);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const BoxButton& b : buttons)
        if (b.qt == pressed)
            return b.result;
    return std::nullopt; // closed without a button: the box's Escape result
}

std::wstring QtAnswerProvider::QtFilterOf(const std::wstring& filter)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t bar = filter.find(L'|', start);
        parts.push_back(filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos)
            break;
        start = bar + 1;
    }
    std::wstring qt;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        if (!qt.empty())
            qt += L";;";
        std::wstring patterns = parts[i + 1];
        for (wchar_t& c : patterns)
            if (c == L';')
                c = L' ';
        // The label keeps its own patterns when it shows them; else they are added.
        qt += parts[i].find(L'(') == std::wstring::npos ? parts[i] + L" (" + patterns + L")" : parts[i];
    }
    return qt;
}

std::optional<std::wstring> QtAnswerProvider::AnswerFileDialog(const winsys::FileDialogRequest& request)
{
    const QString title = QString::fromStdWString(request.title);
    const QString initial = QString::fromStdWString(request.initialPath);
    const QString filter = QString::fromStdWString(QtFilterOf(request.filter));
    QString path = request.open ? QFileDialog::getOpenFileName(m_parent, title, initial, filter)
                                : QFileDialog::getSaveFileName(m_parent, title, initial, filter);
    if (path.isEmpty())
        return std::nullopt;
    if (!request.open && !request.defaultExtension.empty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromStdWString(request.defaultExtension);
    return path.toStdWString();
}

std::optional<COLORREF> QtAnswerProvider::AnswerColorDialog(const winsys::ColorDialogRequest& request)
{
    const QColor start(GetRValue(request.initial), GetGValue(request.initial), GetBValue(request.initial));
    const QColor chosen = QColorDialog::getColor(start, m_parent, QStringLiteral("Color"));
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}

} // namespace qtdesktop
