#pragma once
#include "printing/engine/datasets.h"
#include "printing/engine/preparedreport.h"
#include "printing/engine/reporttemplate.h"

#include <QString>

namespace vtl::report {

/// A template with the datasets it reads: what printdock loads from its working file
/// and prepares for the printer and the preview.
class Report
{
public:
    /// Reads the template from a file; throws std::runtime_error or TemplateError and
    /// keeps the template it had.
    void loadFromFile(const QString &path);
    void setTemplate(ReportTemplate reportTemplate) { m_template = std::move(reportTemplate); }
    const ReportTemplate &reportTemplate() const { return m_template; }

    DataSets &dataSets() { return m_dataSets; }
    const DataSets &dataSets() const { return m_dataSets; }

    /// Lays the template out over the datasets as they are now.
    PreparedReport prepare() const;

private:
    ReportTemplate m_template;
    DataSets m_dataSets;
};

} // namespace vtl::report
