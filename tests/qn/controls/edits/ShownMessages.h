#pragma once

#include "qn/messagebox/QNMessageDlg.h"

#include <QStringList>

// Answers every message box with OK while it lives, keeping the texts shown.
class ShownMessages
{
public:
    QStringList texts;

private:
    QNMessageDlg::ScopedHandler m_handler{ [this](const QNMessageDlg::MessageRequest &request) {
        texts << request.text;
        return int(QNMessageDlg::mrOk);
    } };
};
