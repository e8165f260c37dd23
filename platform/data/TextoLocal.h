#pragma once

#include <QChar>
#include <QLocale>

// Small text helpers the formatting and field code share.
namespace textolocal {

inline const QLocale &brazilianLocale()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

inline bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

} // namespace textolocal
