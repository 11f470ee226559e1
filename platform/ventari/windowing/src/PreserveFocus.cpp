/*
 * Asks IsWindow before using the noted pointer, which may dangle by then.
 */
#include "ventari/PreserveFocus.h"

namespace Ventari {
PreserveFocus::PreserveFocus() : m_window(winsys::Window::GetFocus()) {}

PreserveFocus::~PreserveFocus()
{
    if (m_window && winsys::Window::IsWindow(m_window))
        m_window->SetFocus();
}
} // namespace Ventari
