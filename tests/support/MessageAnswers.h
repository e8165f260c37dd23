#pragma once

#include "platform/ui/ApplicationErrors.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QList>
#include <QStringList>

// Answers the message boxes in turn with the given results (No once they
// run out) and records what they showed, while it lives.
class MessageAnswers
{
public:
    explicit MessageAnswers(QList<int> answers = {})
        : m_answers(std::move(answers))
        , m_handler([this](const QNMessageDlg::MessageRequest &request) {
            shown.append(request);
            return m_answers.isEmpty() ? int(QNMessageDlg::mrNo) : m_answers.takeFirst();
        })
    {
    }

    QStringList texts() const
    {
        QStringList result;
        for (const QNMessageDlg::MessageRequest &request : shown)
            result << request.text;
        return result;
    }

    QList<QNMessageDlg::MessageRequest> shown;

private:
    QList<int> m_answers;
    QNMessageDlg::ScopedHandler m_handler;
};

// Collects what reaches the application's error handler while it lives.
class ShownErrors
{
public:
    ShownErrors()
        : m_previous(ApplicationErrors::setHandler([this](const Exception &error) { messages << error.message(); }))
    {
    }
    ~ShownErrors() { ApplicationErrors::setHandler(m_previous); }

    QStringList messages;

private:
    ApplicationErrors::Handler m_previous;
};
