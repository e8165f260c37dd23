/*
 * Answers the current moment, replaced while a Fixed lives; nested ones must end in reverse order
 * to restore correctly.
 */
#include "platform/core/Clock.h"

namespace {
QDateTime g_fixed; // invalid: the real clock
}

namespace Clock {

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

Fixed::Fixed(const QDateTime &moment)
    : m_previous(g_fixed)
{
    g_fixed = moment;
}

Fixed::~Fixed()
{
    g_fixed = m_previous;
}

} // namespace Clock
