#pragma once
#include "common/widgets/buttonedit.h"

#include <QDate>

#include <optional>

class QCalendarWidget;

namespace vtl::widgets {

/// A date field that may be empty: the text is typed as "YYYY-MM-DD" or picked from
/// a calendar opened by the button; date() is null when the text is empty or no date.
/// A read-only date field has no button. A typed text that is no date (or nothing, where
/// a date is needed) is refused when its editing ends: an error box names the field
/// (fieldCaption), the text stays for the user to put right and editingDone() does not fire.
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
    /// The calendar, made when it is first asked for: a window's many date fields would
    /// otherwise each build one before the window shows.
    QCalendarWidget *calendar();

    /// Whether the field may be left empty; it may unless told otherwise.
    void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
    /// Why the text cannot be taken as the field's date, naming the field; nothing when it can.
    std::optional<QString> refusal() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
    bool m_emptyAllowed = true;
};

} // namespace vtl::widgets
