#pragma once
#include "common/db/fieldtype.h"

#include <QString>

#include <optional>

class QWidget;

namespace vtl::widgets {

/// What the user sees a field as, in the window's language: the text of the label whose
/// buddy it is (without its colon), else its tool tip, else its accessible name, else the
/// title of the group box it sits in, else "this field".
QString fieldCaption(const QWidget *field);

/// Why a field of `type` cannot hold `text`, naming the field by `caption` ("\"abc\" is
/// not a valid number for Quantity."); nothing when it can. Empty text always fits (it
/// clears the field).
std::optional<QString> refusedValue(vtl::db::FieldType type, const QString &text, const QString &caption);

/// The message of a date field left empty where a date is needed.
QString missingDateMessage(const QString &caption);

} // namespace vtl::widgets
