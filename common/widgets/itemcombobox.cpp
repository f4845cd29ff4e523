/*
 * Exposes the text of each combo box entry under the property name "items[i]" for translation, and
 * writes a translated text back to the entry whose index that name carries.
 */
#include "common/widgets/itemcombobox.h"

#include <QRegularExpression>

namespace vtl::widgets {

ItemComboBox::ItemComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

QList<QPair<QString, QString>> ItemComboBox::translatableTexts() const
{
    QList<QPair<QString, QString>> texts;
    for (int i = 0; i < count(); ++i)
        texts.append({QStringLiteral("items[%1]").arg(i), itemText(i)});
    return texts;
}

void ItemComboBox::setTranslatableText(const QString &property, const QString &text)
{
    // Property names of any other form are ignored.
    static const QRegularExpression item(QStringLiteral("^items\\[(\\d+)\\]$"));
    if (const QRegularExpressionMatch match = item.match(property); match.hasMatch())
        setItemText(match.captured(1).toInt(), text);
}

} // namespace vtl::widgets
