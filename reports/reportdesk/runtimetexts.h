#pragma once
#include <QString>

namespace reportdesk {

/// The texts reportdesk writes at run time, chosen by the configured language rather
/// than by the catalogue: "bg" gives the Bulgarian text, anything else the English one.
enum class RuntimeText {
    SelectColumn,     ///< the sort choice before a column is chosen
    TooBig,           ///< a page too big for the view
    NoDefinition,     ///< no report of the id (argument: the id)
    NothingLoaded,    ///< a run without a loaded definition
    NoPageYet,        ///< a page action before any page was written
    NoProgram,        ///< no program opens a file (argument: the file)
    InvalidDate,      ///< a date input holds no date (argument: its label)
    PageNotInView,    ///< Print while the last page was too big for the view
};

QString runtimeText(RuntimeText text, const QString &lang);

} // namespace reportdesk
