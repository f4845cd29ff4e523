#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace vtl {

/// A widget with texts beyond its own caption and tool tip (a grid's column titles ...)
/// exposes them to translation. Properties are paths relative to the component, in
/// lower case, e.g. "columns[0].title.caption"; the translator prefixes them with
/// "<window class>.<objectName>." to form the catalogue identifier.
class Translatable
{
public:
    virtual ~Translatable() = default;
    /// Every (property path, current text) pair of the component.
    virtual QList<QPair<QString, QString>> translatableTexts() const = 0;
    /// Replaces the text of one property path returned by translatableTexts().
    virtual void setTranslatableText(const QString &property, const QString &text) = 0;
};

} // namespace vtl
