/*
 * Translates band types to and from their template names, looks up paper sizes by name, and finds
 * a template's first band of a type, each by a linear search of a small table or list.
 */
#include "printing/engine/reporttemplate.h"

#include <array>

namespace vtl::report {

namespace {

struct BandName
{
    BandType type;
    const char *name;
};

// Each band type appears once; names are written in lower case and matched in any case.
constexpr std::array<BandName, 10> bandNames{{
    {BandType::Title, "title"},
    {BandType::PageHeader, "pageheader"},
    {BandType::MasterHeader, "masterheader"},
    {BandType::Master, "master"},
    {BandType::MasterFooter, "masterfooter"},
    {BandType::DetailHeader, "detailheader"},
    {BandType::Detail, "detail"},
    {BandType::DetailFooter, "detailfooter"},
    {BandType::Summary, "summary"},
    {BandType::PageFooter, "pagefooter"},
}};

struct Paper
{
    const char *name;
    double width, height;
};

// Portrait sizes in millimetres. Custom has no entry, so paperSize is false for it and callers
// treat it apart.
constexpr std::array<Paper, 6> papers{{
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"B5", 176, 250},
    {"Letter", 215.9, 279.4},
    {"Legal", 215.9, 355.6},
}};

} // namespace

const Band *ReportTemplate::band(BandType type) const
{
    for (const Band &b : bands) {
        if (b.type == type)
            return &b;
    }
    return nullptr;
}

QString bandTypeName(BandType type)
{
    for (const BandName &b : bandNames) {
        if (b.type == type)
            return QString::fromLatin1(b.name);
    }
    // Reached only by a value absent from the table.
    return {};
}

bool bandTypeFromName(const QString &name, BandType &type)
{
    for (const BandName &b : bandNames) {
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            // On a false result the type is left as it was.
            type = b.type;
            return true;
        }
    }
    return false;
}

bool paperSize(const QString &name, double &width, double &height)
{
    for (const Paper &p : papers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

} // namespace vtl::report
