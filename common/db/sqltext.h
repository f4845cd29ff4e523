#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace vtl::db {

/// Values for the :NAME parameters of a statement: {{"KOD", 1}, {"NAME", "x"}}.
/// Names match the statement's parameters case-insensitively.
using Params = QVariantMap;

/// The value of `params` whose name equals `name` ignoring case, or a null QVariant.
QVariant paramValue(const Params &params, const QString &name);

/// A statement text with its :NAME parameters found once, ready to be bound
/// many times. A parameter is ":" then a letter or "_" and further letters,
/// digits or "_"; the name is case-insensitive and may repeat. Not parameters:
/// ":=", anything inside '...', "..." or `...`, and comments (-- , #, /* */).
class SqlText
{
public:
    SqlText() = default;
    explicit SqlText(const QString &sql);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.trimmed().isEmpty(); }
    /// Distinct parameter names in upper case, in order of first appearance.
    const QStringList &names() const { return m_names; }
    bool hasParam(const QString &name) const { return m_names.contains(name.toUpper()); }

    /// The statement with each parameter replaced by `literal(value(i))`,
    /// where i is the parameter's index in names().
    QByteArray bind(const std::function<QByteArray(int)> &literalOf) const;

private:
    struct Slot
    {
        qsizetype offset; // in m_utf8
        qsizetype length;
        int name;
    };
    QString m_text;
    QByteArray m_utf8;
    QStringList m_names;
    std::vector<Slot> m_slots;
};

} // namespace vtl::db
