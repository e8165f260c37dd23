#pragma once

#include <QObject>

#include <memory>

class QTranslator;

// Switches the user-interface strings of the widget set to Portuguese from
// Traducao.ini beside the program. The file is written from the program's
// resource when missing and used unchanged when present, so it can be edited.
// Its first section holds one line per string: the Qt translation context and
// the source text joined by "::", "=", and the text in double quotes.
class TQNLocalizer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive)

public:
    explicit TQNLocalizer(QObject *parent = nullptr);
    ~TQNLocalizer() override;

    static QString FileName();

    bool Active() const { return m_active; }
    // Raises Exception when the file is missing and cannot be created.
    void setActive(bool active);

private:
    bool m_active = false;
    std::unique_ptr<QTranslator> m_translator;
};
