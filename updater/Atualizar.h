#pragma once

#include <QDialog>

// The updater's one window.
class TFAtualizar : public QDialog
{
    Q_OBJECT

public:
    explicit TFAtualizar(QWidget *parent = nullptr);
};
