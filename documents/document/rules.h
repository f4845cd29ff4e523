#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include "common/formats.h"

#include <optional>

class QWidget;

/// The rules of the document window that need no window: number fields, print times,
/// report ids, the proforma tables and the row layout of the header boxes.
namespace document {

/// The whole number a number field holds (common/formats.h).
using vtl::wholeNumber;

/// A header is printed once its print time of day is anything but 00:00:00, whatever
/// text the time is written as ("00:00:00", "0:00:00"). NULL counts as unprinted.
bool isPrinted(const QVariant &tim);

/// A report id written as a digit followed by the document type: (4, 2) gives 42.
qint64 prefixedReportId(int digit, qint64 type);

/// The statement that proposes the next number of the series of type :TIP (one more than
/// the highest number the series took, with the company's VAT rate as `dds`); no row for a
/// series without documents.
QString numberProposalSql(const QString &headerTable, const QString &typeTable);

/// One control of a header-box row and the gap before it.
struct RowItem
{
    QWidget *widget;
    int gap = 0;
};

/// Lays out a row from left to right: the first control keeps its position, each
/// following one starts at the left edge of the control before it plus that control's
/// width plus its gap. Captions (labels) before the last control are first sized to
/// their text, as a caption sizes itself.
void layOutRow(const QList<RowItem> &row);

} // namespace document
