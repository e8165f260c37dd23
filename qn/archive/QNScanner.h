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
public:
    using TOnAcquire = std::function<void(QObject *sender, int index, const QImage &image, bool &cancel)>;

    explicit TQNScanner(QObject *owner = nullptr);

    TOnAcquire OnAcquire;
    bool Interactive = false;

    // Raises Exception "TWAIN driver não encontrado." when SANE cannot start and
    // "Não foi encontrado um Scanner para a digitalização do documento." when
    // it lists no device.
    void Acquire();
};
