/*
 * Routes a message to the first program-wide slot that is filled, handler before box, so code that
 * raises messages needs no dialog.
 */
#include "qn/messagebox/MessageKinds.h"

#include <QDebug>

#include <utility>

namespace QNMessageDlg {

namespace {

Handler g_handler;
Handler g_box;

} // namespace

int Answer(const MessageRequest &request)
{
    if (g_handler)
        return g_handler(request);
    if (g_box)
        return g_box(request);
    qWarning().noquote() << request.text;
    return mrCancel;
}

const Handler &CurrentHandler()
{
    return g_handler;
}

void SetHandler(Handler handler)
{
    g_handler = std::move(handler);
}

void SetMessageBox(Handler box)
{
    g_box = std::move(box);
}

ScopedHandler::ScopedHandler(Handler handler)
    : m_previous(std::exchange(g_handler, std::move(handler)))
{
}

ScopedHandler::~ScopedHandler()
{
    // Puts back the handler saved at construction, discarding any that SetHandler installed
    // meanwhile; the box is untouched.
    g_handler = std::move(m_previous);
}

} // namespace QNMessageDlg
