/*
 * Keeps one period, m_period, and shows it in two date edits with a row of step buttons. Buttons
 * and setters change the period first, then refresh the edits and store both dates if saving is
 * on; typing goes the other way, from edit to period, and stores nothing by itself. m_showing
 * separates the two directions: while it is set, changes in the edits don't write back. Loaded()
 * reads the stored dates, so the key and the save switch must be set before it is called.
 */
#include "qn/controls/visual/QNSelectPeriodDates.h"

#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNSpeedButton.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtils.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

using namespace QNPeriodRules;

namespace {

// The kind is also the index into m_pictures and m_buttons, while the table's order decides the
// place on screen. The two orders differ: nvNext is 1 in the enum but stands last.
struct ButtonInfo
{
    TNavigateDateBtn kind;
    const char *name;
    int width;
    const char *hint;
};

// In the order the buttons stand, left to right.
const ButtonInfo kButtons[] = {
    { nvPrior, "bPriorMonth", 20, "Semana/mês Anterior" }, { nvCurrentMonth, "bCurrentMonth", 23, "Mês Atual" },
    { nvCurrentWeek, "bCurrentWeek", 23, "Semana atual" }, { nvToday, "bToday", 23, "Hoje" },
    { nvNext, "bNextMonth", 20, "Próxima Semana/mês" },
};

// The default glyphs: arrows for the steps, a small calendar sheet marked M,
// S or H for month, week and today.
QImage defaultPicture(TNavigateDateBtn kind)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    if (kind == nvPrior || kind == nvNext) {
        QPainterPath arrow;
        if (kind == nvPrior) {
            arrow.moveTo(11, 3), arrow.lineTo(4, 8), arrow.lineTo(11, 13);
        } else {
            arrow.moveTo(5, 3), arrow.lineTo(12, 8), arrow.lineTo(5, 13);
        }
        arrow.closeSubpath();
        painter.fillPath(arrow, Qt::black);
        return image;
    }
    painter.fillRect(QRect(1, 2, 14, 13), Qt::white);
    // A stroked rectangle comes out one pen width larger than its size, so 13 by 12 frames the 14
    // by 13 sheet filled above.
    painter.drawRect(QRect(1, 2, 13, 12));
    painter.fillRect(QRect(1, 2, 14, 3), QColor(0x80, 0, 0));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    const QString mark = kind == nvCurrentMonth ? QStringLiteral("M")
        : kind == nvCurrentWeek                 ? QStringLiteral("S")
                                                : QStringLiteral("H");
    // The sheet's 13 rows are 3 of coloured band and 10 for the letter, which is centred in rows 5
    // to 14.
    painter.drawText(QRect(1, 5, 14, 10), Qt::AlignCenter, mark);
    return image;
}

} // namespace

TQNSelectPeriodDates::TQNSelectPeriodDates(QWidget *parent)
    : QFrame(parent)
    , m_visibleButtons(AllButtons())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    resize(357, 30);
    // The pictures must exist before rebuildButtons(), which hands them to the new buttons as
    // glyphs.
    for (const ButtonInfo &info : kButtons)
        m_pictures[info.kind] = defaultPicture(info.kind);

    m_title = new QLabel(QStringLiteral("Período"), this);
    m_title->setObjectName(QStringLiteral("lbTitle"));
    m_title->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->move(2, 2);

    m_startEdit = new TQNDateEdit(this);
    m_startEdit->setObjectName(QStringLiteral("edStartDateComp"));
    m_endEdit = new TQNDateEdit(this);
    m_endEdit->setObjectName(QStringLiteral("edEndDateComp"));
    for (TQNDateEdit *edit : { m_startEdit, m_endEdit })
        edit->resize(EditWidth, TQNCustomComboEdit::DefaultHeight);
    // Typing sets the date; a typed end takes in its whole day.
    connect(m_startEdit, &TQNCustomComboEdit::changed, this, [this] {
        // The guard keeps a start set by code with a time of day from being cut to midnight when
        // showDates() writes its date into the edit. An edit without a valid date makes the start
        // invalid.
        if (!m_showing)
            m_period.start = m_startEdit->date().isValid() ? QDateTime(m_startEdit->date(), QTime(0, 0)) : QDateTime();
    });
    connect(m_endEdit, &TQNCustomComboEdit::changed, this, [this] {
        if (!m_showing)
            m_period.end = m_endEdit->date().isValid()
                ? QNDateUtils::EndOfDay(QDateTime(m_endEdit->date(), QTime(0, 0)))
                : QDateTime();
    });
    rebuildButtons();
}

TButtonDateSet TQNSelectPeriodDates::Button(TNavigateDateBtn kind)
{
    // The enum counts positions from 0, so a shift makes the flag: nvPrior gives 1, nvNext 2,
    // nvToday 16, and the full set is 31. Passing the enum value itself as a flag would make
    // nvPrior an empty set.
    return TButtonDateSet::fromInt(1 << kind);
}

TButtonDateSet TQNSelectPeriodDates::AllButtons()
{
    return Button(nvPrior) | Button(nvNext) | Button(nvCurrentMonth) | Button(nvCurrentWeek) | Button(nvToday);
}

void TQNSelectPeriodDates::SetStartDate(const QDateTime &value)
{
    m_period.start = value;
    showDates();
    saveToRegister();
}

void TQNSelectPeriodDates::SetEndDate(const QDateTime &value)
{
    m_period.end = value;
    showDates();
    saveToRegister();
}

void TQNSelectPeriodDates::SetVisibleButtons(TButtonDateSet buttons)
{
    m_visibleButtons = buttons;
    rebuildButtons();
}

QString TQNSelectPeriodDates::LabelCaption() const
{
    return m_title->text();
}

void TQNSelectPeriodDates::SetLabelCaption(const QString &caption)
{
    m_title->setText(caption);
    layoutControls();
}

void TQNSelectPeriodDates::SetPicture(TNavigateDateBtn kind, const QImage &picture)
{
    // The picture is kept even when the button is hidden, so a later rebuildButtons() can use it.
    m_pictures[kind] = picture.copy();
    if (m_buttons[kind])
        m_buttons[kind]->setGlyph(m_pictures[kind]);
}

void TQNSelectPeriodDates::SetCurrentMonth()
{
    navigate(nvCurrentMonth, this);
}

void TQNSelectPeriodDates::SetCurrentWeek()
{
    navigate(nvCurrentWeek, this);
}

void TQNSelectPeriodDates::Clear()
{
    // m_showing blocks the write-back, so StartDate() and EndDate() still return the old period
    // while the edits are empty.
    m_showing = true;
    m_startEdit->setDate(QDate());
    m_endEdit->setDate(QDate());
    m_showing = false;
}

void TQNSelectPeriodDates::Loaded()
{
    if (!m_saveInRegister || m_registerKey.isEmpty())
        return;
    QSettings settings;
    // QSettings separates groups with a slash, so a key such as "A\B" becomes the nested group
    // "A/B". Reading and saving must convert alike, or the values would not be found again.
    settings.beginGroup(QString(m_registerKey).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // A value that isn't stored leaves its date as it was.
    if (settings.contains(QStringLiteral("StartDate")))
        m_period.start = StoredToDate(settings.value(QStringLiteral("StartDate")).toString());
    if (settings.contains(QStringLiteral("EndDate"))) {
        const QDateTime end = StoredToDate(settings.value(QStringLiteral("EndDate")).toString());
        // The end is widened to take in its whole day, as with a typed end; an invalid stored date
        // passes through unchanged.
        m_period.end = end.isValid() ? QNDateUtils::EndOfDay(end) : end;
    }
    showDates();
}

void TQNSelectPeriodDates::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    m_startEdit->setFocus();
}

void TQNSelectPeriodDates::navigate(TNavigateDateBtn kind, QObject *sender)
{
    const QDate today = QNClock::today();
    switch (kind) {
    case nvCurrentMonth:
        m_period = CurrentMonth(today);
        break;
    case nvCurrentWeek:
        m_period = CurrentWeek(today);
        break;
    case nvToday:
        m_period = Today(today);
        break;
    case nvPrior:
        m_period = Prior(m_period);
        break;
    case nvNext:
        m_period = Next(m_period);
        break;
    }
    // Edits and stored values are brought up to date before the signal, so a receiver reads the
    // new period from the panel.
    showDates();
    saveToRegister();
    emit clicked(sender);
}

void TQNSelectPeriodDates::rebuildButtons()
{
    for (TQNSpeedButton *&button : m_buttons) {
        // Pointers got earlier from button() end here. The entries are set to null because
        // layoutControls() and SetPicture() take null as "not shown".
        delete button;
        button = nullptr;
    }
    for (const ButtonInfo &info : kButtons) {
        if (!(m_visibleButtons & Button(info.kind)))
            continue;
        auto *button = new TQNSpeedButton(this);
        button->setObjectName(QLatin1String(info.name));
        button->setFlat(true);
        button->setToolTip(QString::fromUtf8(info.hint));
        button->resize(info.width, ButtonHeight);
        button->setGlyph(m_pictures[info.kind]);
        connect(button, &QAbstractButton::clicked, this, [this, kind = info.kind, button] { navigate(kind, button); });
        // A child created after its parent became visible stays hidden until shown.
        button->show();
        m_buttons[info.kind] = button;
    }
    layoutControls();
}

// Places everything left to right; right() + 1 is the first free pixel, as QRect::right() is the
// last one inside. With a title 40 wide the start edit stands at 44, the end edit at 146 and the
// buttons from 249; their widths of 109 give a minimum width of 358. A hidden button takes no
// space.
void TQNSelectPeriodDates::layoutControls()
{
    m_title->adjustSize();
    m_title->resize(m_title->width(), m_startEdit->height()); // its text level with the dates'
    m_startEdit->move(m_title->geometry().right() + 1 + 2, 2);
    m_endEdit->move(m_startEdit->geometry().right() + 1 + 2, 2);
    int x = m_endEdit->geometry().right() + 1 + 3;
    for (const ButtonInfo &info : kButtons) {
        if (TQNSpeedButton *button = m_buttons[info.kind]) {
            button->move(x, 1);
            x += button->width();
        }
    }
    // As wide as what it holds, whatever width the font gives the title.
    setMinimumWidth(x);
    if (width() < x)
        resize(x, height());
}

void TQNSelectPeriodDates::showDates()
{
    m_showing = true;
    m_startEdit->setDate(m_period.start.date());
    m_endEdit->setDate(m_period.end.date());
    m_showing = false;
}

void TQNSelectPeriodDates::saveToRegister() const
{
    if (!m_saveInRegister || m_registerKey.isEmpty())
        return;
    QSettings settings;
    settings.beginGroup(QString(m_registerKey).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // Both dates are written even when one changed, so the stored pair matches m_period.
    settings.setValue(QStringLiteral("StartDate"), DateToStored(m_period.start));
    settings.setValue(QStringLiteral("EndDate"), DateToStored(m_period.end));
}
