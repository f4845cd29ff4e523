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

} // namespace document
