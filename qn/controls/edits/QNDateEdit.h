#pragma once

#include "qn/controls/edits/QNCalendar.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNExitCheck.h"

#include <QDate>
#include <QDateTime>

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNDateEditTypes {
Q_NAMESPACE

enum TCalendarStyle { csPopup, csDialog };
Q_ENUM_NS(TCalendarStyle)

enum TYearDigits { dyDefault, dyFour, dyTwo };
Q_ENUM_NS(TYearDigits)

// What the edit holds: a date, or a date with its time of day.
enum TDateEditKind { dkDate, dkDateTime };
Q_ENUM_NS(TDateEditKind)

} // namespace QNDateEditTypes

using QNDateEditTypes::TCalendarStyle;
using QNDateEditTypes::TDateEditKind;
using QNDateEditTypes::TYearDigits;
using enum QNDateEditTypes::TCalendarStyle;
using enum QNDateEditTypes::TDateEditKind;
using enum QNDateEditTypes::TYearDigits;

// OnAcceptDate: may change the chosen date or refuse it (action false).
using TExecDateDialog = std::function<void(QObject *sender, QDate &date, bool &action)>;

// The edit for a date: a masked text in the program's day, month and year
// order ("DD/MM/YYYY", mask "!99/99/9999;1; "), typed or chosen in the
// drop-down calendar (csPopup) or the select-date dialog (csDialog). The
// numeric pad's + and - move a day, "T" puts today. The empty date is a null
// QDate and shows a blank mask. Of the kind dkDateTime the time of day
// follows the date ("DD/MM/YYYY hh:mm:ss", mask "!99/99/9999 99:99:99;1; "),
// typed with it; a new date keeps the time shown.
class TQNCustomDateEdit : public TQNCustomComboEdit, public TQNExitCheck
{
    Q_OBJECT
    Q_PROPERTY(QDate Date READ date WRITE setDate)
    Q_PROPERTY(QString DialogTitle READ dialogTitle WRITE setDialogTitle)
    Q_PROPERTY(bool DefaultToday READ defaultToday WRITE setDefaultToday)
    Q_PROPERTY(bool CheckOnExit READ checkOnExit WRITE setCheckOnExit)
    Q_PROPERTY(QChar BlanksChar READ blanksChar WRITE setBlanksChar)
    Q_PROPERTY(QStringList CalendarHints READ calendarHints WRITE setCalendarHints)
    Q_PROPERTY(QColor WeekendColor READ weekendColor WRITE setWeekendColor)
    Q_PROPERTY(QColor PopupColor READ popupColor WRITE setPopupColor)
    Q_PROPERTY(QNCalendarTypes::TDayOfWeekName StartOfWeek READ startOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(TDaysOfWeek Weekends READ weekends WRITE setWeekends)
    Q_PROPERTY(QNDateEditTypes::TYearDigits YearDigits READ yearDigits WRITE setYearDigits)
    Q_PROPERTY(QNDateEditTypes::TCalendarStyle CalendarStyle READ calendarStyle WRITE setCalendarStyle)
    Q_PROPERTY(QNDateEditTypes::TDateEditKind Kind READ kind WRITE setKind)

public:
    explicit TQNCustomDateEdit(QWidget *parent = nullptr);
    ~TQNCustomDateEdit() override;

    // The text read with the date format; a text that is no date reads as
    // today with DefaultToday, else as the empty date.
    QDate date() const;
    // An invalid date gives today with DefaultToday, else the empty date.
    // Modified tells whether the date changed.
    void setDate(const QDate &date);
    // dkDateTime: the date with the time typed (midnight when left blank); a
    // null QDateTime without a date.
    QDateTime dateTime() const;
    void setDateTime(const QDateTime &value);
    TDateEditKind kind() const { return m_kind; }
    void setKind(TDateEditKind kind);
    // Reads the text (raising the invalid-date error, or with dkDateTime the
    // invalid date-and-time one) and writes it back formatted; a text of
    // blanks and separators is left alone.
    void CheckValidDate();
    QString GetDateMask() const;
    // Recomputes the date format and the mask and shows the date again.
    virtual void UpdateMask();
    // The date, then the whole text selected.
    virtual void ApplyDate(const QDate &date);

    const QString &dateFormat() const { return m_dateFormat; }
    const QString &dialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    const TExecDateDialog &onAcceptDate() const { return m_onAcceptDate; }
    void setOnAcceptDate(TExecDateDialog handler) { m_onAcceptDate = std::move(handler); }
    bool defaultToday() const { return m_defaultToday; }
    void setDefaultToday(bool defaultToday) { m_defaultToday = defaultToday; }
    bool checkOnExit() const { return m_checkOnExit; }
    void setCheckOnExit(bool check) { m_checkOnExit = check; }
    QChar blanksChar() const { return m_blanksChar; }
    // A character below the blank becomes the blank.
    void setBlanksChar(QChar blank);
    // Up to four hints: previous year, previous month, next month, next year.
    const QStringList &calendarHints() const { return m_calendarHints; }
    void setCalendarHints(const QStringList &hints);
    TDayOfWeekName startOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(TDayOfWeekName day);
    TDaysOfWeek weekends() const { return m_weekends; }
    void setWeekends(TDaysOfWeek days);
    const QColor &weekendColor() const { return m_weekendColor; }
    void setWeekendColor(const QColor &color);
    TYearDigits yearDigits() const { return m_yearDigits; }
    void setYearDigits(TYearDigits digits);
    QColor popupColor() const;
    void setPopupColor(const QColor &color);
    // csPopup while a drop-down calendar exists.
    TCalendarStyle calendarStyle() const { return m_calendar ? csPopup : csDialog; }
    void setCalendarStyle(TCalendarStyle style);
    TQNPopupCalendar *popupCalendar() const { return m_calendar; }

    // With CheckOnExit: CheckValidDate.
    void CheckExitValue() override;

    // dkDateTime: wide enough for the whole date and time beside the button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void ButtonClick() override;
    QImage GetDefaultBitmap() const override;
    bool AcceptPopup(QVariant &value) override;
    void AcceptValue(const QVariant &value) override;
    void SetPopupValue(const QVariant &value) override;
    void Change() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool fourDigitYear() const;
    bool isBlankText() const;
    int dateTimeWidth() const;
    QString dateText() const; // the date's part of the text
    QString timeText() const; // dkDateTime: the time's part, blanks when none
    // The date's text followed, with dkDateTime, by the time's.
    void showText(const QDate &date, const QString &time);
    QDate popupDate(const QVariant &value) const;
    void updatePopup();
    bool handleCalendarKey(QKeyEvent &event);

    QString m_title;
    TExecDateDialog m_onAcceptDate;
    bool m_defaultToday = false;
    QColor m_popupColor;
    bool m_checkOnExit = false;
    QChar m_blanksChar = u' ';
    QStringList m_calendarHints;
    TDayOfWeekName m_startOfWeek = Mon;
    TDaysOfWeek m_weekends{ Sun };
    QColor m_weekendColor = Qt::red;
    TYearDigits m_yearDigits = dyDefault;
    TDateEditKind m_kind = dkDate;
    QString m_dateFormat;
    bool m_formatting = false;
    TQNPopupCalendar *m_calendar = nullptr;
};

// The date edit as forms place it: the drop-down calendar, checked on leaving.
class TQNDateEdit : public TQNCustomDateEdit, public TQNFilterTags
{
    Q_OBJECT
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)
    Q_PROPERTY(int TagID READ tagID WRITE setTagID)

public:
    explicit TQNDateEdit(QWidget *parent = nullptr);
};
