#pragma once

#include "qn/controls/edits/QNComboEdit.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QStringList>

#include <array>
#include <initializer_list>

class QLabel;
class QToolButton;

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNCalendarTypes {
Q_NAMESPACE

enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
Q_ENUM_NS(TDayOfWeekName)

} // namespace QNCalendarTypes

using QNCalendarTypes::TDayOfWeekName;
using enum QNCalendarTypes::TDayOfWeekName;

// A set of days of the week.
class TDaysOfWeek
{
public:
    TDaysOfWeek() = default;
    TDaysOfWeek(std::initializer_list<TDayOfWeekName> days);

    bool contains(TDayOfWeekName day) const { return m_bits & (1u << day); }
    friend bool operator==(TDaysOfWeek, TDaysOfWeek) = default;

private:
    quint8 m_bits = 0;
};
Q_DECLARE_METATYPE(TDaysOfWeek)

// A month as a 7 x 7 grid: the short day names in the first row, the days of
// the month below, the week starting on StartOfWeek, weekend columns in their
// own colour. A day is chosen with the mouse or the keys (Left and Right, or
// the numeric pad's - and +, a day back and forth; Up and Down a week; "T" today).
class TQNCalendarEx : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate CalendarDate READ calendarDate WRITE setCalendarDate)
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int Month READ month WRITE setMonth)
    Q_PROPERTY(int Year READ year WRITE setYear)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QColor WeekendColor READ weekendColor WRITE setWeekendColor)
    Q_PROPERTY(bool UseCurrentDate READ useCurrentDate WRITE setUseCurrentDate)
    Q_PROPERTY(QNCalendarTypes::TDayOfWeekName StartOfWeek READ startOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(TDaysOfWeek Weekends READ weekends WRITE setWeekends)

public:
    explicit TQNCalendarEx(QWidget *parent = nullptr);

    const QDate &calendarDate() const { return m_date; }
    void setCalendarDate(const QDate &date);
    int day() const { return m_date.day(); }
    int month() const { return m_date.month(); }
    int year() const { return m_date.year(); }
    // Nothing for values below 1 or beyond the month; a new month lowers the
    // day to its last one. Throws QNDateUtil::EConvertError when the year
    // leaves 29 February without a date.
    void setDay(int day);
    void setMonth(int month);
    void setYear(int year);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    TDayOfWeekName startOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(TDayOfWeekName day);
    TDaysOfWeek weekends() const { return m_weekends; }
    void setWeekends(TDaysOfWeek days);
    const QColor &weekendColor() const { return m_weekendColor; }
    void setWeekendColor(const QColor &color);
    bool useCurrentDate() const { return m_useCurrentDate; }
    // On: the date becomes today.
    void setUseCurrentDate(bool use);

    void NextMonth();
    void NextYear();
    void PrevMonth();
    void PrevYear();
    // The short day name (row 0) or the day of the month in the cell; empty
    // outside the month.
    QString GetCellText(int column, int row) const;
    // Lays out the date's month and selects its day.
    virtual void UpdateCalendar();

    // The selected cell.
    int selectedColumn() const { return m_column; }
    int selectedRow() const { return m_row; }
    QRect cellRect(int column, int row) const;
    // The cell under the point, or (-1, -1).
    QPoint MouseToCell(const QPoint &point) const;

signals:
    void changed(); // OnChange
    void doubleClicked(); // OnDblClick
    void dayReleased(); // the left button released over a day, without Shift

protected:
    virtual void drawCell(QPainter &painter, int column, int row);
    void setHorizontalLineOnly(bool only) { m_horizontalLineOnly = only; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void changeDate(const QDate &date);
    void selectDayCell();
    bool isWeekendColumn(int column) const;
    bool isDayCell(int column, int row) const;

    QDate m_date;
    int m_monthOffset = 1;
    bool m_readOnly = false;
    TDayOfWeekName m_startOfWeek = Mon;
    bool m_useCurrentDate = true;
    TDaysOfWeek m_weekends{ Sun };
    QColor m_weekendColor = Qt::red;
    int m_column = 0;
    int m_row = 1;
    bool m_horizontalLineOnly = false;
};

// The grid of the drop-down: it never takes the focus from its edit, takes
// its colours from its parent and frames today's date.
class TLocCalendar : public TQNCalendarEx
{
    Q_OBJECT

public:
    explicit TLocCalendar(QWidget *parent = nullptr);

protected:
    void drawCell(QPainter &painter, int column, int row) override;
};

// The four navigation buttons and the title "MMMM, YYYY" above a grid; a
// double-click on the title shows today.
class QNCalendarHeader : public QObject
{
    Q_OBJECT

public:
    enum Button { PrevYear, PrevMonth, NextMonth, NextYear };

    QNCalendarHeader(QWidget &panel, TQNCalendarEx &calendar);

    QLabel *titleLabel() const { return m_title; }
    QToolButton *button(Button which) const { return m_buttons[which]; }
    // The first up to four non-empty lines become the buttons' hints, in the
    // order previous year, previous month, next month, next year.
    void setHints(const QStringList &hints);
    void updateTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQNCalendarEx &m_calendar;
    QLabel *m_title;
    std::array<QToolButton *, 4> m_buttons{};
};

// The calendar that drops down under a date edit and closes when a day is
// clicked.
class TQNPopupCalendar : public TQNPopupWindow
{
    Q_OBJECT

public:
    explicit TQNPopupCalendar(TQNCustomComboEdit &editor);

    // The popup's width: 187 pixels, or more when a weekday name of the font
    // would not fit its column.
    static int PopupWidth(const QFontMetrics &metrics);

    TQNCalendarEx &calendar() const { return *m_calendar; }
    QNCalendarHeader &header() const { return *m_header; }

    // A date, or today.
    QVariant GetValue() const override;
    // A date or a date text; anything else (or only blanks and separators) gives today.
    void SetValue(const QVariant &value) override;

    // The keys the edit passes on while the calendar is shown: Page Up and
    // Page Down change the month (the year with Ctrl), the rest go to the grid.
    void KeyDown(QKeyEvent &event);

private:
    TQNCalendarEx *m_calendar;
    QNCalendarHeader *m_header;
};

// The modal select-date dialog.
class TQNSelectDateDlg : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QDate Date READ date WRITE setDate)

public:
    explicit TQNSelectDateDlg(QWidget *parent = nullptr);

    TQNCalendarEx *Calendar() const { return m_calendar; }
    QLabel *TitleLabel() const { return m_header->titleLabel(); }
    QNCalendarHeader &header() const { return *m_header; }

    QDate date() const { return m_calendar->calendarDate(); }
    // The empty date gives today.
    void setDate(const QDate &date);

protected:
    // Tab and Shift+Tab change the month.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TQNCalendarEx *m_calendar;
    QNCalendarHeader *m_header;
};

// The drop-down of a date edit, owned by the edit.
TQNPopupCalendar *CreatePopupCalendar(TQNCustomComboEdit &edit, Qt::LayoutDirection direction);
void SetupPopupCalendar(TQNPopupCalendar &popup, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                        const QColor &weekendColor, const QStringList &hints);
// Runs the select-date dialog; on OK the chosen date is written back and the answer is yes.
bool SelectDate(QDate &date, const QString &title, TDayOfWeekName startOfWeek, const QStringList &hints,
                const QColor &weekendColor, TDaysOfWeek weekends);

// The program's short name of a day of the week ("seg.").
QString ShortDayName(TDayOfWeekName day);
// "março, 2024".
QString CalendarTitle(const QDate &date);
