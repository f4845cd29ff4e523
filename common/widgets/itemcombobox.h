#pragma once
#include <QComboBox>

#include "common/translatable.h"

namespace vtl::widgets {

/// A drop-down list whose entries are translated with the window: "items[0]", "items[1]" ...
class ItemComboBox : public QComboBox, public vtl::Translatable
{
    Q_OBJECT
public:
    explicit ItemComboBox(QWidget *parent = nullptr);

    QList<QPair<QString, QString>> translatableTexts() const override;
    void setTranslatableText(const QString &property, const QString &text) override;
};

} // namespace vtl::widgets
