/*
 * Shows and edits the selection of a DesignerDocument in a stack of three pages: a hint when
 * nothing is selected (index 0), an object page (index 1) and a band page (index 2). showSelection
 * runs on every changed() of the document and copies the selection into the widgets. Finished
 * edits call applyObject or applyBand, which rebuild the whole object, or the band's values, from
 * the widgets and pass them to the document's setters; the changed() that follows refreshes the
 * panel. m_showing is set while the widgets are filled so that their own signals do not write back
 * into the document.
 */
#include "printing/engine/designerproperties.h"

#include "common/seams/filedialogs.h"
#include "common/seams/messageboxes.h"
#include "printing/engine/templatefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vtl::report {

namespace {

// Spin box for lengths in millimetres: one decimal, at most 2000, stepping by the document's grid.
// Keyboard tracking is off, so the box does not report a new value on each key; the connected
// editingFinished applies the value once typing is done. The callers here always pass a minimum of
// 0 or 1.
QDoubleSpinBox *millimetres(QWidget *parent, double minimum = -1000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(minimum, 2000);
    box->setDecimals(1);
    box->setSingleStep(DesignerDocument::grid);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// Reads a frame typed in the panel, ignoring case and surrounding spaces. "1" sets all four sides;
// otherwise a side is set when its letter occurs anywhere, in l, t, r, b order. "bl" gives left
// and bottom, and an empty text gives no side.
Frame frameOf(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1"))
        return {true, true, true, true};
    return {t.contains(u'l'), t.contains(u't'), t.contains(u'r'), t.contains(u'b')};
}

// The heading of the object page; a kind outside the four gives an empty text.
QString kindName(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Text: return QStringLiteral("Text");
    case ReportObject::Kind::Line: return QStringLiteral("Line");
    case ReportObject::Kind::Rect: return QStringLiteral("Rectangle");
    case ReportObject::Kind::Image: return QStringLiteral("Picture");
    }
    return {};
}

} // namespace

// The pages must be added in this order, because showSelection and commit pick them by index. The
// first showSelection fills the panel for whatever is selected when the panel is created.
DesignerProperties::DesignerProperties(DesignerDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("properties"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_pages = new QStackedWidget(this);
    auto *none = new QLabel(QStringLiteral("Click a band or an object to see its properties."), this);
    none->setWordWrap(true);
    none->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pages->addWidget(none);
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildBandPage());
    layout->addWidget(m_pages);
    layout->addStretch();
    connect(m_document, &DesignerDocument::changed, this, &DesignerProperties::showSelection);
    showSelection();
}

QWidget *DesignerProperties::buildObjectPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    kindLabel = new QLabel(page);
    QFont bold = kindLabel->font();
    bold.setBold(true);
    kindLabel->setFont(bold);
    form->addRow(kindLabel);

    // The four boxes are rows of the form. Their labels are kept in m_boxLabels so that
    // showSelection can rename them X1, Y1, X2, Y2 for a line, whose second end is edited in the
    // width and height boxes.
    xBox = millimetres(page, 0);
    yBox = millimetres(page, 0);
    wBox = millimetres(page, 0);
    hBox = millimetres(page, 0);
    const char *names[] = {"X:", "Y:", "Width:", "Height:"};
    QDoubleSpinBox *boxes[] = {xBox, yBox, wBox, hBox};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(names[i]), page);
        m_boxLabels.append(label);
        form->addRow(label, boxes[i]);
        connect(boxes[i], &QDoubleSpinBox::editingFinished, this, &DesignerProperties::applyObject);
    }

    // The text edit has no change signal connected: the event filter applies it when it loses
    // focus, and commit() applies it on demand.
    textEdit = new QPlainTextEdit(page);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setMinimumHeight(70);
    textEdit->setMaximumHeight(110);
    textEdit->installEventFilter(this);
    // Item 0 of this box is the prompt that setFields puts first; insertField ignores it.
    fieldBox = new QComboBox(page);
    fieldBox->setObjectName(QStringLiteral("fieldBox"));
    connect(fieldBox, &QComboBox::activated, this, &DesignerProperties::insertField);
    fontBox = new QFontComboBox(page);
    connect(fontBox, &QFontComboBox::activated, this, &DesignerProperties::applyObject);
    sizeBox = new QDoubleSpinBox(page);
    sizeBox->setRange(1, 500);
    sizeBox->setDecimals(1);
    sizeBox->setSuffix(QStringLiteral(" pt"));
    sizeBox->setKeyboardTracking(false);
    connect(sizeBox, &QDoubleSpinBox::editingFinished, this, &DesignerProperties::applyObject);
    auto *styles = new QWidget(page);
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    boldBox = new QCheckBox(QStringLiteral("Bold"), styles);
    italicBox = new QCheckBox(QStringLiteral("Italic"), styles);
    underlineBox = new QCheckBox(QStringLiteral("Underline"), styles);
    for (QCheckBox *box : {boldBox, italicBox, underlineBox}) {
        styleRow->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &DesignerProperties::applyObject);
    }
    styleRow->addStretch();
    // The item order must follow the HAlign and VAlign values, because showSelection uses a value
    // as the index and applyObject casts the index back.
    alignBox = new QComboBox(page);
    alignBox->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    valignBox = new QComboBox(page);
    valignBox->addItems({QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
    for (QComboBox *box : {alignBox, valignBox})
        connect(box, &QComboBox::activated, this, &DesignerProperties::applyObject);
    wrapBox = new QCheckBox(QStringLiteral("Break into lines"), page);
    connect(wrapBox, &QCheckBox::clicked, this, &DesignerProperties::applyObject);
    frameEdit = new QLineEdit(page);
    frameEdit->setPlaceholderText(QStringLiteral("1 = all sides, or letters of ltrb"));
    connect(frameEdit, &QLineEdit::editingFinished, this, &DesignerProperties::applyObject);

    // Each widget of these rows is listed in m_textRows, so that showSelection can show these rows
    // for text objects only.
    const QList<QPair<QString, QWidget *>> textRows{
        {QStringLiteral("Text:"), textEdit},        {QStringLiteral("Insert:"), fieldBox},
        {QStringLiteral("Font:"), fontBox},         {QStringLiteral("Size:"), sizeBox},
        {QStringLiteral("Style:"), styles},         {QStringLiteral("Align:"), alignBox},
        {QStringLiteral("Vertical:"), valignBox},   {QStringLiteral("Wrap:"), wrapBox},
        {QStringLiteral("Frame:"), frameEdit},
    };
    for (const auto &[label, widget] : textRows) {
        form->addRow(label, widget);
        m_textRows.append(widget);
    }

    // The line width row is shown for lines and for rectangles.
    lineWidthBox = millimetres(page, 0);
    lineWidthBox->setDecimals(2);
    lineWidthBox->setSingleStep(0.1);
    connect(lineWidthBox, &QDoubleSpinBox::editingFinished, this, &DesignerProperties::applyObject);
    form->addRow(QStringLiteral("Line width:"), lineWidthBox);
    m_lineRows.append(lineWidthBox);

    // A loaded picture is put into the object at once by choosePicture; the field name is applied
    // when its editing finishes.
    pictureButton = new QPushButton(QStringLiteral("Load picture..."), page);
    connect(pictureButton, &QPushButton::clicked, this, &DesignerProperties::choosePicture);
    pictureFieldEdit = new QLineEdit(page);
    pictureFieldEdit->setPlaceholderText(QStringLiteral("frDBDataSet1.logo"));
    connect(pictureFieldEdit, &QLineEdit::editingFinished, this, &DesignerProperties::applyObject);
    form->addRow(QStringLiteral("Picture:"), pictureButton);
    form->addRow(QStringLiteral("From field:"), pictureFieldEdit);
    m_pictureRows << pictureButton << pictureFieldEdit;
    return page;
}

QWidget *DesignerProperties::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Band"), page);
    title->setObjectName(QStringLiteral("bandTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    // A band cannot be made lower than 1 mm.
    bandHeightBox = millimetres(page, 1);
    connect(bandHeightBox, &QDoubleSpinBox::editingFinished, this, &DesignerProperties::applyBand);
    form->addRow(QStringLiteral("Height:"), bandHeightBox);
    // Editable, with an empty first item for a band without a dataset. Both picking an item and
    // finishing typing apply the band.
    datasetBox = new QComboBox(page);
    datasetBox->setEditable(true);
    datasetBox->addItems({QString(), QStringLiteral("frDBDataSet1"), QStringLiteral("frDBDataSet2")});
    connect(datasetBox, &QComboBox::activated, this, &DesignerProperties::applyBand);
    connect(datasetBox->lineEdit(), &QLineEdit::editingFinished, this, &DesignerProperties::applyBand);
    form->addRow(QStringLiteral("Dataset:"), datasetBox);
    return page;
}

// Refills the offered expressions behind a prompt item at index 0, which insertField treats as no
// choice.
void DesignerProperties::setFields(const QStringList &expressions)
{
    fieldBox->clear();
    fieldBox->addItem(QStringLiteral("Insert a field or variable..."));
    fieldBox->addItems(expressions);
}

bool DesignerProperties::eventFilter(QObject *watched, QEvent *event)
{
    // The text is applied when its edit loses focus; the event still goes on to the base class.
    if (watched == textEdit && event->type() == QEvent::FocusOut)
        applyObject();
    return QWidget::eventFilter(watched, event);
}

void DesignerProperties::commit()
{
    // Only the object page holds an edit, the text, that is not applied as soon as it is finished.
    if (m_pages->currentIndex() == 1)
        applyObject();
}

void DesignerProperties::showSelection()
{
    // The flag stays set until the end, so applyObject and applyBand ignore every widget value set
    // below.
    m_showing = true;
    if (const ReportObject *o = m_document->selectedObject()) {
        m_pages->setCurrentIndex(1);
        auto *form = static_cast<QFormLayout *>(m_pages->widget(1)->layout());
        kindLabel->setText(kindName(o->kind));
        const bool line = o->kind == ReportObject::Kind::Line;
        const char *lineNames[] = {"X1:", "Y1:", "X2:", "Y2:"};
        const char *boxNames[] = {"X:", "Y:", "Width:", "Height:"};
        for (int i = 0; i < 4; ++i)
            m_boxLabels[i]->setText(QString::fromLatin1(line ? lineNames[i] : boxNames[i]));
        xBox->setValue(o->x);
        yBox->setValue(o->y);
        wBox->setValue(line ? o->x2 : o->w);
        hBox->setValue(line ? o->y2 : o->h);
        // The values of all rows are filled whatever the kind; the kind only decides which rows
        // are visible.
        for (QWidget *w : m_textRows)
            form->setRowVisible(w, o->kind == ReportObject::Kind::Text);
        for (QWidget *w : m_lineRows)
            form->setRowVisible(w, line || o->kind == ReportObject::Kind::Rect);
        for (QWidget *w : m_pictureRows)
            form->setRowVisible(w, o->kind == ReportObject::Kind::Image);
        // Setting the same text again would reset the edit's cursor, so the text is replaced only
        // when it differs, for example after an undo.
        if (textEdit->toPlainText() != o->text)
            textEdit->setPlainText(o->text);
        fontBox->setCurrentFont(QFont(o->style.font));
        sizeBox->setValue(o->style.size);
        boldBox->setChecked(o->style.bold);
        italicBox->setChecked(o->style.italic);
        underlineBox->setChecked(o->style.underline);
        alignBox->setCurrentIndex(int(o->style.align));
        valignBox->setCurrentIndex(int(o->style.valign));
        wrapBox->setChecked(o->style.wrap);
        frameEdit->setText(frameText(o->style.frame));
        lineWidthBox->setValue(o->lineWidth);
        pictureFieldEdit->setText(o->pictureField);
    } else if (const Band *b = m_document->selectedBand()) {
        m_pages->setCurrentIndex(2);
        // The title label is found by the object name that buildBandPage gives it.
        m_pages->widget(2)->findChild<QLabel *>(QStringLiteral("bandTitle"))->setText(bandTitle(b->type));
        bandHeightBox->setValue(b->height);
        datasetBox->setCurrentText(b->dataset);
    } else {
        m_pages->setCurrentIndex(0);
    }
    m_showing = false;
}

void DesignerProperties::applyObject()
{
    // Starts from a copy of the selected object, so values without a widget, or in hidden rows,
    // are kept. It then overwrites only the fields that the object's kind shows.
    const ReportObject *current = m_document->selectedObject();
    if (m_showing || !current)
        return;
    ReportObject o = *current;
    o.x = xBox->value();
    o.y = yBox->value();
    // For a line, the width and height boxes hold its second end.
    if (o.kind == ReportObject::Kind::Line) {
        o.x2 = wBox->value();
        o.y2 = hBox->value();
    } else {
        o.w = wBox->value();
        o.h = hBox->value();
    }
    if (o.kind == ReportObject::Kind::Text) {
        o.text = textEdit->toPlainText();
        // The family as the template names it stays unless another one is picked.
        if (QFont(o.style.font).family() != fontBox->currentFont().family())
            o.style.font = fontBox->currentFont().family();
        o.style.size = sizeBox->value();
        o.style.bold = boldBox->isChecked();
        o.style.italic = italicBox->isChecked();
        o.style.underline = underlineBox->isChecked();
        o.style.align = HAlign(alignBox->currentIndex());
        o.style.valign = VAlign(valignBox->currentIndex());
        o.style.wrap = wrapBox->isChecked();
        // The frame is parsed again only when its text differs from the current frame's text, so a
        // frame left untouched stays exactly as it is.
        if (frameText(o.style.frame) != frameEdit->text().trimmed().toLower())
            o.style.frame = frameOf(frameEdit->text());
    } else if (o.kind == ReportObject::Kind::Image) {
        o.pictureField = pictureFieldEdit->text().trimmed();
    } else {
        o.lineWidth = lineWidthBox->value();
    }
    m_document->setSelectedObject(o);
}

void DesignerProperties::applyBand()
{
    const Band *b = m_document->selectedBand();
    // The band page is shown only when a band is selected without an object, so band edits are
    // ignored while an object is selected.
    if (m_showing || !b || m_document->selectedObject())
        return;
    m_document->setSelectedBand(bandHeightBox->value(), datasetBox->currentText().trimmed());
}

// Puts the chosen expression at the text's cursor and turns the box back to its prompt so the same
// entry can be picked again. The text is then applied at once.
void DesignerProperties::insertField(int index)
{
    if (index <= 0)
        return;
    textEdit->insertPlainText(fieldBox->itemText(index));
    fieldBox->setCurrentIndex(0);
    applyObject();
}

// Reads a picture the user chooses and stores it in the selected object as PNG bytes, as one
// change of the document. A cancelled dialog leaves everything as it is; a file that does not load
// as an image shows an error and changes nothing.
void DesignerProperties::choosePicture()
{
    const ReportObject *current = m_document->selectedObject();
    if (!current)
        return;
    const QString path = vtl::chooseFile({vtl::FileRequest::Mode::Open, QStringLiteral("Picture"), {},
                                          QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)")},
                                         this);
    if (path.isEmpty())
        return;
    const QImage image(path);
    if (image.isNull())
        return vtl::showError(QStringLiteral("The file %1 is not a picture that can be read.").arg(path), this);
    ReportObject o = *current;
    o.picture = pngBytes(image);
    m_document->setSelectedObject(o);
}

} // namespace vtl::report
