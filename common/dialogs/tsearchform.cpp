/*
 * A modal search list of ids and names narrowed by two filter texts, shared by several modules
 * that differ only in titles and in where keys move focus. A caller hands pick() either a plain
 * select or a keyed select that is read a page at a time, with an optional prepare callback.
 * Showing the dialog opens the query, and each later filter change reopens it. Every key press of
 * every child passes through eventFilter and keyAction first. After pick() returns true, kod() and
 * name() read the current row.
 */
#include "common/dialogs/tsearchform.h"

#include "common/siteaddresses.h"
#include "common/seams/desktop.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/widgets/dbgrid.h"
#include "ui_tsearchform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStyle>

namespace vtl {

using vtl::widgets::DBGridColumn;

TSearchForm::TSearchForm(vtl::db::Connection &MySQL51, Variant variant, const QString &lang, QWidget *parent)
    : QDialog(parent), SQLQuery1(&MySQL51), ui(std::make_unique<Ui::TSearchForm>()), m_variant(variant), m_lang(lang)
{
    ui->setupUi(this);
    ToolButton1 = ui->ToolButton1;
    ToolButton2 = ui->ToolButton2;
    ToolButton3 = ui->ToolButton3;
    GroupBox1 = ui->GroupBox1;
    kod_ed = ui->kod_ed;
    name_ed = ui->name_ed;
    DBGrid1 = ui->DBGrid1;
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ToolButton3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The window definitions of payments, expenses and listdesk differ from the
    // document modules' in these texts only.
    QString nameTitle = QStringLiteral("Description");
    if (variant == Variant::Expenses || variant == Variant::Listdesk)
        setWindowTitle(QStringLiteral("Search"));
    if (variant == Variant::Listdesk) {
        ToolButton1->setText(QStringLiteral("Accept"));
        nameTitle = QStringLiteral("Name");
    }

    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumns({DBGridColumn{.title = QStringLiteral("Id"), .field = QStringLiteral("kod"), .width = 90},
                         DBGridColumn{.title = nameTitle, .field = QStringLiteral("name"), .width = 480}});
    DBGrid1->setQuery(&SQLQuery1);

    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    connect(kod_ed, &QLineEdit::textChanged, this, &TSearchForm::filterChange);
    connect(name_ed, &QLineEdit::textChanged, this, &TSearchForm::filterChange);
    connect(ToolButton1, &QToolButton::clicked, this, &TSearchForm::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TSearchForm::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TSearchForm::ToolButton3Click);
    connect(DBGrid1, &vtl::widgets::DBGrid::cellDoubleClicked, this, &TSearchForm::ToolButton1Click);
    connect(DBGrid1, &vtl::widgets::DBGrid::keyReleased, this, &TSearchForm::DBGrid1KeyUp);

    // Key preview: the window sees every key before the focused control.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

TSearchForm::~TSearchForm()
{
    // The grids outlive the queries they show (children go after members).
    DBGrid1->setQuery(nullptr);
}

// m_prepare is cleared so a callback left by an earlier keyed pick never rebinds this plain
// select's parameters.
bool TSearchForm::pick(const QString &select)
{
    SQLQuery1.setSql(select);
    m_prepare = {};
    SQLQuery1.setPaging(0);
    vtl::execDialog(*this);
    return Tag == 1;
}

// The prepare callback runs after KOD and NAME are bound at each open, so it may override them or
// bind further parameters from the two texts.
bool TSearchForm::pick(const vtl::db::KeyedSelect &select, Prepare prepare)
{
    SQLQuery1.setKeyedSql(select);
    m_prepare = std::move(prepare);
    SQLQuery1.setPaging(vtl::widgets::pageRows);
    vtl::execDialog(*this);
    return Tag == 1;
}

QString TSearchForm::kod()
{
    return currentText(QStringLiteral("kod"));
}

QString TSearchForm::name()
{
    return currentText(QStringLiteral("name"));
}

// Gives empty text both on a closed query and on a filter that matches nothing, so only pick()'s
// result tells a cancel from an empty choice.
QString TSearchForm::currentText(const QString &field)
{
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return {};
    return SQLQuery1.field(field).toString();
}

TSearchForm::KeyAction TSearchForm::keyAction(Place place, int key)
{
    // Enter and the arrows act alike in every variant, so the list can be used from
    // the keyboard alone wherever the dialog is shown.
    switch (key) {
    case Qt::Key_Escape:
        return KeyAction::Close;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyAction::Accept;
    // Up or Down in either filter box moves focus into the list; in the grid they return None and
    // fall through, so the grid moves its own cursor.
    case Qt::Key_Up:
    case Qt::Key_Down:
        return place == Place::Filter ? KeyAction::FocusGrid : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

// Only expenses sends focus back: after a key is released in the grid, any key but Enter and the
// navigation keys returns focus to the name filter. For example, releasing 'a' returns focus,
// while releasing Down keeps it in the grid.
bool TSearchForm::releaseReturnsToFilter(Variant variant, int key)
{
    if (variant != Variant::Expenses)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    default:
        return true;
    }
}

TSearchForm::Place TSearchForm::placeOf(QObject *watched) const
{
    if (watched == kod_ed || watched == name_ed)
        return Place::Filter;
    // The filter is installed on every child, the viewport included, so both count as the grid.
    if (watched == DBGrid1 || watched == DBGrid1->viewport())
        return Place::Grid;
    return Place::Elsewhere;
}

bool TSearchForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are handled here; releases pass on, so the grid can still emit keyReleased for
    // DBGrid1KeyUp.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (keyAction(placeOf(watched), key->key())) {
    case KeyAction::None:
        return QDialog::eventFilter(watched, event);
    case KeyAction::Accept:
        ToolButton1Click();
        return true;
    // Escape rejects without ToolButton3Click, yet Tag is already 0 from FormShow, because only an
    // accept sets it to 1.
    case KeyAction::Close:
        reject();
        return true;
    case KeyAction::FocusGrid:
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSearchForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only the program's own show resets Tag and reloads the list.
    if (!event->spontaneous())
        FormShow();
}

void TSearchForm::FormShow()
{
    Tag = 0;
    name_ed->setFocus(Qt::OtherFocusReason);
    reopen();
}

void TSearchForm::SQLQuery1BeforeOpen()
{
    // An empty box binds "%", which LIKE matches against any non-null value, so empty filters list
    // every row.
    SQLQuery1.setParam(QStringLiteral("KOD"), QString(u'%' + kod_ed->text() + u'%'));
    SQLQuery1.setParam(QStringLiteral("NAME"), QString(u'%' + name_ed->text() + u'%'));
    if (m_prepare)
        m_prepare(SQLQuery1, kod_ed->text(), name_ed->text());
}

void TSearchForm::filterChange()
{
    // Callers preset the filter before they set their select: only a shown
    // dialog has a select of the current caller to run.
    if (isVisible())
        reopen();
}

// Closing first makes open() run the before-open handler again, which rebinds the parameters from
// the current texts.
void TSearchForm::reopen()
{
    vtl::guarded(this, [this] {
        SQLQuery1.close();
        SQLQuery1.open();
    });
}

void TSearchForm::ToolButton1Click()
{
    Tag = 1;
    accept();
}

void TSearchForm::ToolButton2Click()
{
    vtl::openUrl(helpUrl(m_lang, QStringLiteral("search.html")), m_lang, this);
}

void TSearchForm::ToolButton3Click()
{
    Tag = 0;
    reject();
}

// The cursor goes to the end of the name filter's text with nothing selected, so further typing
// appends to the filter.
void TSearchForm::DBGrid1KeyUp(int key)
{
    if (!releaseReturnsToFilter(m_variant, key))
        return;
    name_ed->setFocus(Qt::OtherFocusReason);
    name_ed->end(false);
}

} // namespace vtl
