/*
 * Finds the name a user sees for a field and builds translated refusal messages around it.
 * fieldCaption() tries the buddy label, the tool tip, the accessible name and the enclosing group
 * box titles, in that order. refusedValue() asks vtl::db::coerceValue whether a text fits a field
 * type and, when that throws vtl::db::Error, picks a message by type.
 */
#include "common/widgets/fieldcaption.h"

#include "common/db/error.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

namespace vtl::widgets {

namespace {

// The catalogue of every program that shows data-aware fields carries these texts.
QString text(const char *identifier, const char *english)
{
    // The identifier is passed as the disambiguation, so two texts with the same English stay
    // apart in the catalogue.
    return QCoreApplication::translate("widgets", english, identifier);
}

// A label's or title's text as a name: no mnemonic marker, no colon.
QString asName(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    // Repeated trailing colons all go, so "&Quantity::" becomes "Quantity".
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

QString fieldCaption(const QWidget *field)
{
    if (!field)
        return {};
    // The first label anywhere in the window whose buddy is this field wins, even one in another
    // group.
    for (const QLabel *label : field->window()->findChildren<QLabel *>())
        if (label->buddy() == field)
            return asName(label->text());
    if (!field->toolTip().isEmpty())
        return field->toolTip();
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    // Group boxes are searched from the innermost outwards, and an untitled one is skipped.
    for (const QWidget *parent = field->parentWidget(); parent; parent = parent->parentWidget())
        if (const auto *group = qobject_cast<const QGroupBox *>(parent); group && !group->title().isEmpty())
            return asName(group->title());
    return text("widgets.thisfield.caption", "this field");
}

std::optional<QString> refusedValue(vtl::db::FieldType type, const QString &value, const QString &caption)
{
    // Only vtl::db::Error counts as a refusal; any other exception passes on to the caller.
    try {
        vtl::db::coerceValue(type, value, caption);
        return std::nullopt;
    } catch (const vtl::db::Error &) {
    }
    QString message;
    switch (type) {
    case vtl::db::FieldType::Integer:
    case vtl::db::FieldType::Unsigned:
        message = text("widgets.wholenumber.message", "\"%1\" is not a valid whole number for %2.");
        break;
    case vtl::db::FieldType::Date:
        message = text("widgets.date.message", "\"%1\" is not a valid date for %2.");
        break;
    case vtl::db::FieldType::Time:
        message = text("widgets.time.message", "\"%1\" is not a valid time for %2.");
        break;
    case vtl::db::FieldType::DateTime:
        message = text("widgets.datetime.message", "\"%1\" is not a valid date and time for %2.");
        break;
    default:
        message = text("widgets.number.message", "\"%1\" is not a valid number for %2.");
        break;
    }
    return message.arg(value, caption);
}

QString missingDateMessage(const QString &caption)
{
    return text("widgets.missingdate.message", "%1 needs a date.").arg(caption);
}

} // namespace vtl::widgets
