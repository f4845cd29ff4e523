#include "documents/document/rules.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTime>

namespace document {

bool isPrinted(const QVariant &tim)
{
    if (tim.isNull())
        return false;
    if (tim.typeId() == QMetaType::QTime)
        return tim.toTime() != QTime(0, 0);
    // A time as text: printed unless every part of it reads as zero.
    const QString text = tim.toString().trimmed();
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(u':');
    for (const QString &part : parts) {
        bool ok = false;
        if (part.toDouble(&ok) != 0 || !ok)
            return true;
    }
    return false;
}

qint64 prefixedReportId(int digit, qint64 type)
{
    return (QString::number(digit) + QString::number(type)).toLongLong();
}

void layOutRow(const QList<RowItem> &row)
{
    for (qsizetype i = 0; i + 1 < row.size(); ++i) {
        if (auto *caption = qobject_cast<QLabel *>(row[i].widget))
            caption->resize(caption->sizeHint().width(), caption->height());
    }
    for (qsizetype i = 1; i < row.size(); ++i) {
        const QWidget *before = row[i - 1].widget;
        row[i].widget->move(before->x() + before->width() + row[i].gap, row[i].widget->y());
    }
}

// vtl_numbers holds the numbers the headers of each series took: the server reads the
// highest of the series off the end of its key, where the headers themselves would be read
// all. The series' own subquery keeps that single read.
QString numberProposalSql(const QString &headerTable, const QString &typeTable)
{
    return QStringLiteral("select t.nomer, vtl_company.vat as dds from "
                          "(select (select max(vtl_numbers.num) from vtl_numbers where vtl_numbers.mast='%1' "
                          "and vtl_numbers.series=tfp.series)+1 as nomer from %2 as tfp where tfp.id=:TIP) t, "
                          "vtl_company where t.nomer is not null")
        .arg(headerTable, typeTable);
}

} // namespace document
