#pragma once

#include <QString>

#include <array>
#include <compare>
#include <optional>

// A program version "a.b.c.d": four numbers joined by dots, as the client
// writes it into versaoEmUso.txt and the update server answers it.
class QNVersion
{
public:
    // The version in a text, ignoring blanks and line breaks around it; empty
    // when the text is not four dot-separated decimal numbers.
    static std::optional<QNVersion> parse(QStringView text);

    // "1.0.3.12": digits and dots only, safe inside a file name.
    QString toString() const;

    // Numeric order, most significant number first.
    friend auto operator<=>(const QNVersion &, const QNVersion &) = default;

private:
    explicit QNVersion(const std::array<quint32, 4> &numbers)
        : m_numbers(numbers)
    {
    }

    std::array<quint32, 4> m_numbers;
};
