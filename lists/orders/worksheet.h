#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace orders {

/// The manufacturer selection text with `id` chosen (",id" appended) or dropped (only
/// that id's entry removed; ids beginning with the same digits stay).
QString withManufacturer(const QString &selection, qint64 id, bool chosen);

/// The worksheet file's text: the HTML table of the shown columns' titles and each
/// row's plain values, lines ended with CR LF, texts HTML-escaped.
QByteArray worksheetHtml(const QStringList &titles, const QList<QStringList> &rows);

} // namespace orders
