#pragma once

#include "qn/controls/visual/QNPeriodRules.h"

#include <QDateTime>
#include <QFrame>
#include <QImage>

class QLabel;
class TQNDateEdit;
class TQNSpeedButton;

enum TNavigateDateBtn { nvPrior, nvNext, nvCurrentMonth, nvCurrentWeek, nvToday };
Q_DECLARE_FLAGS(TButtonDateSet, TNavigateDateBtn)

// A one-line panel choosing a date period: caption, start and end date edits and
// the buttons stepping the period back or forward or setting it to this month,
// this week or today. May keep the period under a registry key (QSettings).
class TQNSelectPeriodDates : public QFrame
{
    Q_OBJECT

public:
    static constexpr int EditWidth = 100;
    static constexpr int ButtonHeight = 22;

    explicit TQNSelectPeriodDates(QWidget *parent = nullptr);

    static TButtonDateSet AllButtons();
    // Bit of a button kind in the set (nvPrior is bit 0).
    static TButtonDateSet Button(TNavigateDateBtn kind);

    QDateTime StartDate() const { return m_period.start; }
    void SetStartDate(const QDateTime &value);
    QDateTime EndDate() const { return m_period.end; }
    void SetEndDate(const QDateTime &value);

    TButtonDateSet VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(TButtonDateSet buttons);
    bool SaveInRegisterWindows() const { return m_saveInRegister; }
    void SetSaveInRegisterWindows(bool save) { m_saveInRegister = save; }
    QString KeyRegisterWindows() const { return m_registerKey; }
    void SetKeyRegisterWindows(const QString &key) { m_registerKey = key; }
    QString LabelCaption() const;
    void SetLabelCaption(const QString &caption);
    // Glyph of a button kind; assigning copies the picture and applies it.
    QImage Picture(TNavigateDateBtn kind) const { return m_pictures[kind]; }
    void SetPicture(TNavigateDateBtn kind, const QImage &picture);

    void SetCurrentMonth();
    void SetCurrentWeek();
    // Empties both edits; the dates stay.
    void Clear();
    // Load completion: reads the stored period.
    void Loaded();

    QLabel *lbTitle() const { return m_title; }
    TQNDateEdit *edStartDateComp() const { return m_startEdit; }
    TQNDateEdit *edEndDateComp() const { return m_endEdit; }
    // The button of a kind, or none when it is not visible.
    TQNSpeedButton *button(TNavigateDateBtn kind) const { return m_buttons[kind]; }

signals:
    // OnClick: the period was changed by a button (the sender) or by
    // SetCurrentMonth/SetCurrentWeek (the panel).
    void clicked(QObject *sender);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void navigate(TNavigateDateBtn kind, QObject *sender);
    void rebuildButtons();
    void layoutControls();
    void showDates();
    void saveToRegister() const;

    QNPeriodRules::TPeriod m_period;
    TButtonDateSet m_visibleButtons;
    bool m_saveInRegister = false;
    QString m_registerKey;
    QImage m_pictures[5];
    QLabel *m_title = nullptr;
    TQNDateEdit *m_startEdit = nullptr;
    TQNDateEdit *m_endEdit = nullptr;
    TQNSpeedButton *m_buttons[5] = {};
    bool m_showing = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TButtonDateSet)
