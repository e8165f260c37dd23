#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's exception: a message meant for the user (Portuguese, as a
// rule). Raised by routines, caught by the event handler that shows it.
class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
