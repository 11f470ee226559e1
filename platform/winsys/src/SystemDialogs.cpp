/*
 * Answers message boxes, file dialogs and colour dialogs through one process-wide provider instead
 * of drawing them. Each Show function asks the provider, checks the answer and falls back to a
 * cancelled result when there is no provider or no usable answer. CQueuedAnswerProvider is a
 * provider that records each request and then takes its answers from the front of a separate queue
 * for each kind.
 */
#include "winsys/SystemDialogs.h"

#include "winsys/Window.h"

namespace winsys {

namespace {
IAnswerProvider* g_provider = nullptr;
} // namespace

// The provider is not owned here and is not deleted when replaced. The old one is returned so that
// a caller can put it back later.
IAnswerProvider* SetAnswerProvider(IAnswerProvider* provider)
{
    IAnswerProvider* previous = g_provider;
    g_provider = provider;
    return previous;
}

IAnswerProvider* GetAnswerProvider()
{
    return g_provider;
}

int GetMessageBoxCancelResult(UINT style)
{
    // The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONWARNING still gives
    // IDNO.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

namespace {
// Whether the box has a button that gives the result.
bool BoxOffers(UINT style, int result)
{
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        return result == IDOK;
    case MB_OKCANCEL:
        return result == IDOK || result == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return result == IDABORT || result == IDRETRY || result == IDIGNORE;
    case MB_YESNOCANCEL:
        return result == IDYES || result == IDNO || result == IDCANCEL;
    case MB_YESNO:
        return result == IDYES || result == IDNO;
    case MB_RETRYCANCEL:
        return result == IDRETRY || result == IDCANCEL;
    default:
        return false;
    }
}
} // namespace

int ShowMessageBox(const MessageBoxRequest& request)
{
    std::optional<int> answer = g_provider ? g_provider->AnswerMessageBox(request) : std::nullopt;
    // An answer the box has no button for is no answer.
    if (answer && BoxOffers(request.style, *answer))
        return *answer;
    // For example, an answer of IDCANCEL to an MB_YESNO box is refused by BoxOffers and becomes
    // IDNO.
    return GetMessageBoxCancelResult(request.style);
}

bool ShowFileDialog(const FileDialogRequest& request, std::wstring& path)
{
    std::optional<std::wstring> answer = g_provider ? g_provider->AnswerFileDialog(request) : std::nullopt;
    // An empty path counts as cancelled, and `path` is left unchanged.
    if (!answer || answer->empty())
        return false;
    path = *answer;
    return true;
}

bool ShowColorDialog(const ColorDialogRequest& request, COLORREF& colour)
{
    std::optional<COLORREF> answer = g_provider ? g_provider->AnswerColorDialog(request) : std::nullopt;
    if (!answer)
        return false;
    // A colour uses the low 24 bits; 0xFF123456 is stored as 0x00123456.
    colour = *answer & 0x00FFFFFFu;
    return true;
}

void CQueuedAnswerProvider::OnModalDialog(Window& dialog)
{
    // Recorded before the queue is looked at, so dialogs that get no answer are listed too.
    m_dialogsShown.push_back(dialog.GetText());
    if (m_dialogs.empty())
        return;
    // The answer leaves the queue before it runs, so a dialog opened from inside it takes the next
    // answer, not the same one again. An empty answer uses up its turn and does nothing.
    DialogAnswer answer = std::move(m_dialogs.front());
    m_dialogs.erase(m_dialogs.begin());
    if (answer)
        answer(dialog);
}

std::optional<int> CQueuedAnswerProvider::AnswerMessageBox(const MessageBoxRequest& request)
{
    m_boxesShown.push_back(request);
    if (m_boxes.empty())
        return std::nullopt;
    const int result = m_boxes.front();
    m_boxes.erase(m_boxes.begin());
    return result;
}

std::optional<std::wstring> CQueuedAnswerProvider::AnswerFileDialog(const FileDialogRequest& request)
{
    m_filesShown.push_back(request);
    if (m_files.empty())
        return std::nullopt;
    std::wstring path = m_files.front();
    m_files.erase(m_files.begin());
    return path;
}

std::optional<COLORREF> CQueuedAnswerProvider::AnswerColorDialog(const ColorDialogRequest& request)
{
    m_coloursShown.push_back(request);
    if (m_colours.empty())
        return std::nullopt;
    const COLORREF colour = m_colours.front();
    m_colours.erase(m_colours.begin());
    return colour;
}

} // namespace winsys
