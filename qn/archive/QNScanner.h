#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Acquires a page from the first scanner SANE finds (the user is not asked to
// choose) and hands it to OnAcquire. SANE has no user interface of its own,
// so Interactive is kept for the screens but changes nothing.
class TQNScanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Interactive READ interactive WRITE setInteractive)
public:
    using TOnAcquire = std::function<void(QObject *sender, int index, const QImage &image, bool &cancel)>;

    explicit TQNScanner(QObject *owner = nullptr);

    // Each page scanned; the handler may cancel the rest.
    void setOnAcquire(TOnAcquire handler) { m_onAcquire = std::move(handler); }
    bool interactive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }

    // Raises Exception "TWAIN driver não encontrado." when SANE cannot start and
    // "Não foi encontrado um Scanner para a digitalização do documento." when
    // it lists no device.
    void Acquire();

private:
    TOnAcquire m_onAcquire;
    bool m_interactive = false;
};
