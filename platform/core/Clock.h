#pragma once

#include <QDate>
#include <QDateTime>

// The one source of the current date and time. Every routine that reads "now"
// asks here, so tests can fix the clock.
namespace Clock {

QDateTime now();
QDate today();

// Fixes the clock for the lifetime of the object (tests); nests.
class Fixed
{
public:
    explicit Fixed(const QDateTime &moment);
    ~Fixed();
    Fixed(const Fixed &) = delete;
    Fixed &operator=(const Fixed &) = delete;

private:
    QDateTime m_previous;
};

} // namespace Clock
