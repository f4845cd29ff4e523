#pragma once
#include "common/translatable.h"

#include <QTableWidget>

namespace reportdesk {

/// A grid of texts (the variables grid, the column chooser) whose column titles are
/// translatable as "columns[<i>].title.caption".
class StringGrid : public QTableWidget, public vtl::Translatable
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    /// Sets the columns' titles and widths; a width of 0 hides the column.
    void setColumns(const QList<QPair<QString, int>> &columns);

    QList<QPair<QString, QString>> translatableTexts() const override;
    void setTranslatableText(const QString &property, const QString &text) override;
};

} // namespace reportdesk
