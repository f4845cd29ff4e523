#pragma once
#include "common/widgets/buttonedit.h"

#include <QDate>

class QCalendarWidget;

namespace vtl::widgets {

/// A date field that may be empty: the text is typed as "YYYY-MM-DD" or picked from
/// a calendar opened by the button; date() is null when the text is empty or no date.
/// A read-only date field has no button.
class DateEdit : public ButtonEdit
{
    Q_OBJECT
public:
    static constexpr const char *format = "yyyy-MM-dd";

    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const;
    /// A null date empties the field.
    void setDate(const QDate &date);

    /// Opens the calendar below the field, on the field's date (today when empty).
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QCalendarWidget *m_calendar;
};

} // namespace vtl::widgets
