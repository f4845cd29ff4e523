/*
 * Builds the modal designer window around one template file: a DesignerDocument parsed from the
 * file's text, a DesignerCanvas in a scroll area and a DesignerProperties panel, all on the same
 * document. Toolbar actions run through vtl::guarded and call the document directly. Every path
 * that reads or replaces the document's state (undo, redo, save, preview and close) first calls
 * the panel's commit, so an edit still pending in the panel lands before it. Document changes and
 * placed objects both call updateActions, which keeps the enabled and checked states and the
 * window title's modified mark in step.
 */
#include "printing/engine/designerdialog.h"

#include "common/db/query.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "printing/engine/designercanvas.h"
#include "printing/engine/designerproperties.h"
#include "printing/engine/preparer.h"
#include "printing/engine/previewdialog.h"
#include "printing/engine/templatefile.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtl::report {

namespace {

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/vtl/icons/%1.svg").arg(QLatin1String(name)));
}

// The expressions the text property offers: every field of the open datasets, then the
// report's own variables.
QStringList offeredExpressions(const DataSets &dataSets)
{
    QStringList expressions;
    // Only the two dataset names of the print table are offered, and a dataset that is missing or
    // closed adds nothing.
    for (const QString &name : {masterDataSetName, detailDataSetName}) {
        const vtl::db::Query *query = dataSets.find(name);
        if (!query || !query->isOpen())
            continue;
        for (int i = 0; i < query->fieldCount(); ++i)
            expressions.append(QStringLiteral("[%1.%2]").arg(name, query->fieldName(i)));
    }
    for (const char *variable : {"PAGE#", "TOTALPAGES", "LINE#", "DATE", "TIME"})
        expressions.append(QStringLiteral("[%1]").arg(QLatin1String(variable)));
    return expressions;
}

} // namespace

DesignerDialog::DesignerDialog(const QString &path, const DataSets &dataSets, QWidget *parent)
    : QDialog(parent), m_path(path), m_dataSets(dataSets)
{
    setObjectName(QStringLiteral("DesignerDialog"));
    // readTemplateText and the document's parse can throw here, before any widget has been built.
    m_document = new DesignerDocument(readTemplateText(path), this);
    setWindowTitle(QStringLiteral("Report designer - %1").arg(QFileInfo(path).fileName()));
    setWindowIcon(icon("edit"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(22, 22));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_toolBar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // The canvas is created without a parent; setWidget gives it to the scroll area.
    canvas = new DesignerCanvas(m_document);
    m_scroll = new QScrollArea(splitter);
    // The scroll area does not resize the canvas, so the canvas's size hint sets the scrollable
    // area.
    m_scroll->setWidget(canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setFrameShape(QFrame::NoFrame);
    properties = new DesignerProperties(m_document, splitter);
    properties->setFields(offeredExpressions(m_dataSets));
    auto *panel = new QScrollArea(splitter);
    // The panel starts out in the splitter and moves into its own resizable scroll area; its width
    // stays between 300 and 380.
    panel->setWidget(properties);
    panel->setWidgetResizable(true);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setMinimumWidth(300);
    panel->setMaximumWidth(380);
    splitter->addWidget(m_scroll);
    splitter->addWidget(panel);
    // Extra width goes to the canvas, not to the panel.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter, 1);
    // The actions must exist before updateActions first runs.
    buildToolBar();
    connect(m_document, &DesignerDocument::changed, this, &DesignerDialog::updateActions);
    connect(canvas, &DesignerCanvas::placed, this, &DesignerDialog::updateActions);
    updateActions();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 90% of the available screen, capped at 1280 by 960.
    resize(std::min(1280, screen.width() * 9 / 10), std::min(960, screen.height() * 9 / 10));
    canvas->setFocus();
}

DesignerDialog::~DesignerDialog() = default;

void DesignerDialog::buildToolBar()
{
    auto action = [this](const char *picture, const QString &text, const QKeySequence &keys, auto handler) {
        QAction *a = m_toolBar->addAction(icon(picture), text);
        a->setShortcut(keys);
        // The tooltip shows the shortcut in the platform's own notation when there is one.
        a->setToolTip(keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, [this, handler] { vtl::guarded(this, handler); });
        return a;
    };
    saveAction = action("save", QStringLiteral("Save"), QKeySequence::Save, [this] { save(); });
    m_toolBar->addSeparator();
    // Undo and redo first apply any pending panel edit, so that edit becomes an undo step of its
    // own.
    undoAction = action("undo", QStringLiteral("Undo"), QKeySequence::Undo, [this] { properties->commit(); m_document->undo(); });
    redoAction = action("redo", QStringLiteral("Redo"), QKeySequence::Redo, [this] { properties->commit(); m_document->redo(); });
    m_toolBar->addSeparator();
    textAction = action("text", QStringLiteral("Text"), {}, [this] { place(ReportObject::Kind::Text, textAction); });
    lineAction = action("line", QStringLiteral("Line"), {}, [this] { place(ReportObject::Kind::Line, lineAction); });
    rectAction = action("rectangle", QStringLiteral("Rectangle"), {}, [this] { place(ReportObject::Kind::Rect, rectAction); });
    pictureAction = action("picture", QStringLiteral("Picture"), {}, [this] { place(ReportObject::Kind::Image, pictureAction); });
    for (QAction *a : {textAction, lineAction, rectAction, pictureAction}) {
        // The placing tools are checkable so updateActions can mirror the canvas's placing mode;
        // their tooltips replace the ones the helper set.
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("Add a %1: click the band to put it in").arg(a->text().toLower()));
    }

    auto *bands = new QMenu(this);
    // Iterates the band types by their integer values from Title to PageFooter, so the menu
    // follows the enum's order.
    for (int type = int(BandType::Title); type <= int(BandType::PageFooter); ++type) {
        QAction *a = bands->addAction(bandTitle(BandType(type)));
        connect(a, &QAction::triggered, this, [this, type] { m_document->addBand(BandType(type)); });
    }
    bandAction = m_toolBar->addAction(icon("band"), QStringLiteral("Band"));
    bandAction->setMenu(bands);
    bandAction->setToolTip(QStringLiteral("Add a band"));
    // Triggering the Band action itself opens its menu, and the instant popup makes a plain press
    // do the same.
    connect(bandAction, &QAction::triggered, this, [this] {
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(bandAction)))
            button->showMenu();
    });
    if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(bandAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Delete has no shortcut here; the canvas handles the Delete key itself.
    deleteAction = action("delete", QStringLiteral("Delete"), {}, [this] { m_document->deleteSelection(); });
    m_toolBar->addSeparator();
    previewAction = action("preview", QStringLiteral("Preview"), {}, [this] { preview(); });
    // close goes through closeEvent, which asks about unsaved changes.
    closeAction = action("close", QStringLiteral("Close"), {}, [this] { close(); });
}

void DesignerDialog::updateActions()
{
    undoAction->setEnabled(m_document->canUndo());
    redoAction->setEnabled(m_document->canRedo());
    // Delete is enabled as soon as any band is selected, whether or not an object in it is.
    deleteAction->setEnabled(m_document->selection().band >= 0);
    const auto placing = canvas->placing();
    textAction->setChecked(placing == ReportObject::Kind::Text);
    lineAction->setChecked(placing == ReportObject::Kind::Line);
    rectAction->setChecked(placing == ReportObject::Kind::Rect);
    pictureAction->setChecked(placing == ReportObject::Kind::Image);
    const QString name = QFileInfo(m_path).fileName();
    // The title gets " *" while the document reports unsaved changes.
    setWindowTitle(QStringLiteral("Report designer - %1%2").arg(name, m_document->isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerDialog::place(ReportObject::Kind kind, QAction *action)
{
    if (m_document->reportTemplate().bands.isEmpty()) {
        // Triggering the checkable action has already checked it, so it is unchecked again before
        // the message.
        action->setChecked(false);
        return vtl::showMessage(QStringLiteral("The template has no band yet: add one with Band first."), this);
    }
    // Choosing the active tool again turns placing off.
    canvas->setPlacing(canvas->placing() == kind ? std::nullopt : std::optional(kind));
    // Focus goes back to the canvas so that Escape and the first click reach it.
    canvas->setFocus();
    updateActions();
}

bool DesignerDialog::save()
{
    properties->commit();
    try {
        // Only when the write succeeds is the document marked saved; markSaved emits changed,
        // which drops the title's mark.
        writeTemplateText(m_path, m_document->text());
    } catch (const std::exception &error) {
        vtl::showError(QString::fromStdString(error.what()), this);
        return false;
    }
    m_document->markSaved();
    return true;
}

void DesignerDialog::preview()
{
    properties->commit();
    // The preview uses the template as it is now, saved or not.
    PreparedReport prepared = prepareReport(m_document->reportTemplate(), m_dataSets);
    if (prepared.pageCount() == 0)
        return vtl::showMessage(QStringLiteral("The template gives no page to show."), this);
    PreviewDialog dialog(std::move(prepared), this);
    vtl::execDialog(dialog);
}

void DesignerDialog::closeEvent(QCloseEvent *event)
{
    properties->commit();
    if (m_document->isModified()) {
        const Answer answer = vtl::confirm(QStringLiteral("Report designer"),
                                           QStringLiteral("The template has changed. Save it before closing?\n"
                                                          "Yes saves, No closes without saving, Ignore goes back to the design."),
                                           this, Answer::Yes);
        // Ignore keeps the dialog open, and so does a Yes whose save failed; No closes and drops
        // the changes.
        if (answer == Answer::Ignore || (answer == Answer::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void DesignerDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc closes through closeEvent, which asks about unsaved changes.
    if (event->key() == Qt::Key_Escape) {
        // While placing, Escape only cancels placing, and updateActions unchecks the tool.
        if (canvas->placing()) {
            canvas->setPlacing(std::nullopt);
            updateActions();
        } else {
            close();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void designTemplateFile(const QString &path, const DataSets &dataSets, QWidget *parent)
{
    // The dialog lives on the stack for the duration of the modal run; constructor exceptions pass
    // on to the caller.
    DesignerDialog dialog(path, dataSets, parent);
    vtl::execDialog(dialog);
}

} // namespace vtl::report
