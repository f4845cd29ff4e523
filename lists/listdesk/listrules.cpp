#include "lists/listdesk/listrules.h"

#include <QRegularExpression>

#include <stdexcept>

namespace listdesk {

QStringList splitEntries(const QString &text, QChar separator)
{
    QStringList entries;
    if (text.isEmpty())
        return entries;
    qsizetype i = 0;
    for (;;) {
        QString entry;
        if (i < text.size() && text[i] == u'"') {
            // Quoted: up to the closing quote, "" standing for one quote; what follows
            // it up to the separator still belongs to the entry.
            ++i;
            while (i < text.size()) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        }
        while (i < text.size() && text[i] != separator)
            entry += text[i++];
        entries.append(entry);
        if (i >= text.size())
            break;
        ++i; // the separator; one at the very end still opens an empty entry
    }
    return entries;
}

ColumnSetup ColumnLists::column(int position, const QString &name) const
{
    const auto entry = [&](const QStringList &list, const char *listName) {
        if (position >= list.size())
            throw std::runtime_error(QStringLiteral("The list definition has no \"%1\" entry for column %2 (%3)")
                                         .arg(QLatin1String(listName))
                                         .arg(position + 1)
                                         .arg(name)
                                         .toStdString());
        return list[position];
    };
    ColumnSetup setup;
    setup.caption = entry(captions, "capt");
    const QString width = entry(widths, "siz");
    bool whole = false;
    setup.width = width.trimmed().toInt(&whole);
    if (!whole)
        throw std::runtime_error(QStringLiteral("The width \"%1\" of column %2 (%3) is not a whole number")
                                     .arg(width)
                                     .arg(position + 1)
                                     .arg(name)
                                     .toStdString());
    setup.readOnly = entry(readOnly, "readonly") == u"1";
    setup.visible = entry(visible, "vis") == u"1";
    setup.lookUp = entry(lookUps, "search");
    return setup;
}

LookUp LookUp::parse(const QString &entry)
{
    const QStringList parts = splitEntries(entry, u',');
    if (parts.size() < 7)
        throw std::runtime_error(
            QStringLiteral("The look-up \"%1\" needs seven parts separated by \",\"").arg(entry).toStdString());
    return LookUp{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

QString LookUp::pickSelect() const
{
    return QStringLiteral("select %1 as kod,%2 as name from %3 where %1 like :KOD and %2 like :NAME")
        .arg(quotedName(lookUpKey), quotedName(lookUpName), quotedName(lookUpTable));
}

QString LookUp::updateStatement() const
{
    return QStringLiteral("update %1 set %2= :KOD where %3= :KEY")
        .arg(quotedName(table), quotedName(column), quotedName(keyColumn));
}

QString quotedName(const QString &name)
{
    QStringList parts;
    for (const QString &part : name.trimmed().split(u'.'))
        parts.append(u'`' + QString(part.trimmed()).replace(u'`', QLatin1String("``")) + u'`');
    return parts.join(u'.');
}

bool holdsSecret(const QString &columnName)
{
    return columnName.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

QString filterParam(int position)
{
    return QStringLiteral("FILTER%1").arg(position);
}

namespace {

// The result column's own name: a dot in it is part of the name.
QString quotedColumn(const QString &name)
{
    return u'`' + QString(name).replace(u'`', QLatin1String("``")) + u'`';
}

// A column number means the same column of the select and of the derived table; an
// expression would name the select's tables, which the derived table hides.
bool servedAsWhere(const Sort &sort)
{
    static const QRegularExpression byNumber(QStringLiteral("^ order by\\s+\\d+\\s*(asc|desc)?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return byNumber.match(sort.clause + sort.direction).hasMatch();
}

} // namespace

QString listStatement(const QString &select, const QStringList &filterColumns, const Sort &sort)
{
    const QString order = sort.clause + sort.direction + (select.isEmpty() ? QString() : QStringLiteral(", 1"));
    if (filterColumns.isEmpty())
        return select + order;
    const bool asWhere = servedAsWhere(sort);
    // ifnull() takes NULL as no match, as the where does, without the server reading that a
    // left-joined table must have a row: it keeps the joins as the select wrote them, the
    // list's own table first.
    const QString condition = asWhere ? QStringLiteral("ifnull(%1 like :%2, 0)") : QStringLiteral("%1 like :%2");
    QStringList conditions;
    for (int i = 0; i < filterColumns.size(); ++i)
        conditions.append(condition.arg(quotedColumn(filterColumns[i]), filterParam(i)));
    const QString filter = conditions.join(QStringLiteral(" and "));
    if (asWhere)
        return QStringLiteral("select * from (") + select + QStringLiteral(") as vtl_list where ") + filter + order;
    return select + QStringLiteral(" having ") + filter + order;
}

Sort sortByTitle(const Sort &current, int position)
{
    const QString clause = QStringLiteral(" order by %1").arg(position);
    if (clause != current.clause)
        return {clause, QStringLiteral(" asc")};
    return {clause, current.direction == QLatin1String(" desc") ? QStringLiteral(" asc") : QStringLiteral(" desc")};
}

} // namespace listdesk
