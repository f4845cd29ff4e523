/*
 * Loads a template from a file and lays it out over the held datasets.
 */
#include "printing/engine/report.h"

#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"

namespace vtl::report {

void Report::loadFromFile(const QString &path)
{
    m_template = loadTemplateFile(path);
}

PreparedReport Report::prepare() const
{
    return prepareReport(m_template, m_dataSets);
}

} // namespace vtl::report
