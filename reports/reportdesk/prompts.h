#pragma once
#include <QString>

#include <optional>

namespace reportdesk {

/// Whether the built-in Bulgarian texts are chosen: the language is "bg".
inline bool bulgarian(const QString &lang) { return lang == QLatin1String("bg"); }

/// The prompt of a single-pick variables row for a list table.
QString singlePickPrompt(const QString &table, const QString &lang);
/// The prompt of a multi-pick variables row for a list table.
QString multiPickPrompt(const QString &table, const QString &lang);
/// The label of a variables line on the page; tables without one add no line.
std::optional<QString> pageLabel(const QString &table, const QString &lang);

} // namespace reportdesk
