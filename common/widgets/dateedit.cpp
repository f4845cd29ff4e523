/*
 * A date field built on ButtonEdit. Its button opens a popup calendar, made the first time it is
 * needed, and a picked day is written back as text in the fixed format. date() and setDate()
 * convert between that text and a QDate. refusal() judges the text when editing ends, and a change
 * to read-only shows or hides the button.
 */
#include "common/widgets/dateedit.h"

#include "common/widgets/fieldcaption.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace vtl::widgets {

namespace {

// A small calendar sheet: a frame with a bar on top, drawn in the text colour.
QIcon calendarIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colour);
    painter.drawRect(2, 3, 11, 10);
    painter.fillRect(2, 3, 12, 3, colour);
    for (int y : {8, 11})
        for (int x : {4, 7, 10})
            painter.fillRect(x, y, 2, 1, colour);
    return QIcon(pixmap);
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : ButtonEdit(parent)
{
    // Replaces the ellipsis icon that ButtonEdit puts on the button.
    button()->setIcon(calendarIcon(palette().color(QPalette::Text)));
    connect(this, &ButtonEdit::buttonClicked, this, &DateEdit::showCalendar);
}

QCalendarWidget *DateEdit::calendar()
{
    if (m_calendar)
        return m_calendar;
    // The field is the calendar's parent, so the calendar is deleted with it; the Popup flag makes
    // it a window of its own that closes on a click outside it.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup);
    // localiseCalendar() keeps this first day of the week when the language changes.
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate picked) {
        m_calendar->hide();
        setDate(picked);
        // Focus returns to the field, so its editing can end the usual way.
        setFocus(Qt::PopupFocusReason);
    });
    return m_calendar;
}

QDate DateEdit::date() const
{
    return QDate::fromString(text().trimmed(), QString::fromLatin1(format));
}

void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QString::fromLatin1(format)) : QString());
}

std::optional<QString> DateEdit::refusal() const
{
    if (text().trimmed().isEmpty())
        return m_emptyAllowed ? std::nullopt : std::optional<QString>(missingDateMessage(fieldCaption(this)));
    return refusedValue(vtl::db::FieldType::Date, text(), fieldCaption(this));
}

void DateEdit::changeEvent(QEvent *event)
{
    ButtonEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        button()->setVisible(!isReadOnly());
}

void DateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    const QDate shown = date();
    QCalendarWidget *popup = calendar();
    // An empty or unparsable text opens the calendar on today.
    popup->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    popup->adjustSize();
    // The popup is a top-level window, so the field's bottom-left corner is mapped to screen
    // coordinates to place it.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
}

} // namespace vtl::widgets
