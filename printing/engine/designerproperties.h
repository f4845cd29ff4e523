#pragma once
#include "printing/engine/designerdocument.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace vtl::report {

/// The property panel of the designer: the selected object's place, size, text with the
/// datasets' fields offered, font, alignment, wrap and frame, or the selected band's
/// height and dataset. Every finished edit is one change of the document.
class DesignerProperties : public QWidget
{
    Q_OBJECT
public:
    DesignerProperties(DesignerDocument *document, QWidget *parent = nullptr);

    /// The expressions offered for the text, "[frDBDataSet1.num]" ...
    void setFields(const QStringList &expressions);
    /// Puts an edit not yet finished (the text) into the document.
    void commit();

    QLabel *kindLabel = nullptr;
    QDoubleSpinBox *xBox = nullptr;
    QDoubleSpinBox *yBox = nullptr;
    QDoubleSpinBox *wBox = nullptr;
    QDoubleSpinBox *hBox = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    QComboBox *fieldBox = nullptr;
    QFontComboBox *fontBox = nullptr;
    QDoubleSpinBox *sizeBox = nullptr;
    QCheckBox *boldBox = nullptr;
    QCheckBox *italicBox = nullptr;
    QCheckBox *underlineBox = nullptr;
    QComboBox *alignBox = nullptr;
    QComboBox *valignBox = nullptr;
    QCheckBox *wrapBox = nullptr;
    QLineEdit *frameEdit = nullptr;
    QDoubleSpinBox *lineWidthBox = nullptr;
    QLineEdit *pictureFieldEdit = nullptr;
    QPushButton *pictureButton = nullptr;
    QDoubleSpinBox *bandHeightBox = nullptr;
    QComboBox *datasetBox = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelection();
    void applyObject();
    void applyBand();
    void insertField(int index);
    void choosePicture();
    QWidget *buildObjectPage();
    QWidget *buildBandPage();

    DesignerDocument *m_document;
    QStackedWidget *m_pages = nullptr;
    QList<QWidget *> m_textRows;
    QList<QWidget *> m_lineRows;
    QList<QWidget *> m_pictureRows;
    QList<QLabel *> m_boxLabels;
    bool m_showing = false;
};

} // namespace vtl::report
