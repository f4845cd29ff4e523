/*
 * Main window of the report runner. At start-up it reads the connection and report options from
 * the command line, loads the report's definition, runs its preparatory statements and shows the
 * first page. Each run goes through run, which disables the controls, runs the preparatory
 * statements and builds the SELECT in SQLQuery1BeforeOpen, opens SQLQuery1, and then builds,
 * writes and shows the page in SQLQuery1AfterOpen. Changed inputs close the query and run again
 * when Automatic is checked. The variables grid opens TForm2 or TForm3, which edit rows of the
 * shared variables list that every run reads.
 */
#include "reports/reportdesk/tform1.h"

#include "common/app/suitedatabase.h"
#include "common/cipher.h"
#include "common/db/field.h"
#include "common/options.h"
#include "common/seams/desktop.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "reports/reportdesk/definition.h"
#include "reports/reportdesk/footer.h"
#include "reports/reportdesk/pageprinter.h"
#include "reports/reportdesk/prompts.h"
#include "reports/reportdesk/reportpage.h"
#include "reports/reportdesk/runtimetexts.h"
#include "reports/reportdesk/tform2.h"
#include "reports/reportdesk/tform3.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

#include <stdexcept>

namespace reportdesk {
namespace {

const char *const versiontext = "190402";

// The company's name and the definition, read by position; the language suffix is one
// of the two the settings store, so nothing else reaches a column name.
const char *const definitionSql =
    "select vtl_company.name, vtl_reportdesk.name_%1 as name, vtl_reportdesk.query,"
    " vtl_reportdesk.capt1_%1 as capt1, vtl_reportdesk.capt_%1 as capt, vtl_reportdesk.typ, vtl_reportdesk.`sum`"
    " from vtl_reportdesk, vtl_company where vtl_reportdesk.id= :ID";

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// A whole number of the command line, or nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    // At most 18 digits, so toLongLong cannot overflow; a plus sign, blanks or any other character
    // give nothing.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// A whole date as the field shows one: "2026-12-1" may parse, but more is still to come.
bool completeDate(const QString &text)
{
    const QString format = QString::fromLatin1(vtl::widgets::DateEdit::format);
    const QDate date = QDate::fromString(text, format);
    // The round trip rejects a text that parses but is not written in the format's full form.
    return date.isValid() && date.toString(format) == text;
}

} // namespace

// SQLQuery1 feeds the grid and the page, and SQLQuery2 reads the definition; both run on the
// MySQL51 connection.
TForm1::TForm1(const QString &lang, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
    , lang(lang)
{
    setupUi(this);
    // "auto" and "size" are the components' names, which C++ and QWidget keep for themselves.
    autoBox->setObjectName(QStringLiteral("auto"));
    sizeBox->setObjectName(QStringLiteral("size"));
    // The page view and the grid take one place in the layout; the stacked widget shows one of
    // them at a time.
    views = new QStackedWidget(centralwidget);
    formLayout->removeWidget(DBGrid1);
    formLayout->removeWidget(HtmlViewer1);
    views->addWidget(HtmlViewer1);
    views->addWidget(DBGrid1);
    formLayout->addWidget(views, 1);
    views->setCurrentWidget(HtmlViewer1);

    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->setQuery(&SQLQuery1);
    DBNavigator1->setQuery(&SQLQuery1);
    HtmlViewer1->document()->setDefaultFont(QFont(QStringLiteral("Times New Roman")));
    HtmlViewer1->document()->setDefaultStyleSheet(QStringLiteral("pre { font-family: 'Courier New'; }"));
    HtmlViewer1->setStyleSheet(QStringLiteral("QTextBrowser { background: white; }"));
    // The variables grid shows only the id and the description; the four columns of width 0 hold
    // table, filters and kind, filled by showVariables.
    StringGrid1->setColumns({{QStringLiteral("Id"), 75}, {QStringLiteral("Description"), 375}, {QString(), 0},
                             {QString(), 0}, {QString(), 0}, {QString(), 0}});
    StringGrid1->horizontalHeader()->setStretchLastSection(false);
    StringGrid2->setRowCount(1);
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setSelectionMode(QAbstractItemView::NoSelection);
    // Runs after each connect, so a reconnection also gets autocommit and the UTF-8 character set.
    MySQL51.setAfterConnect([](vtl::db::Connection &connection) {
        for (const char *statement : {"SET autocommit=1", "COMMIT", "Set names utf8"})
            connection.exec(QString::fromLatin1(statement));
    });

    openbtn->setMenu(PopupMenu1);
    if (auto *tool = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(openbtn)))
        tool->setPopupMode(QToolButton::MenuButtonPopup);
    connect(openbtn, &QAction::triggered, PopupMenu1, [this] { PopupMenu1->popup(QCursor::pos()); });
    // Refresh, preview and columns need no handle wrapper: run catches its own errors, and the
    // other two only switch views.
    connect(refreshbtn, &QAction::triggered, this, [this] { refreshbtnClick(); });
    connect(previewbtn, &QAction::triggered, this, [this] { previewbtnClick(); });
    connect(comunsbtn, &QAction::triggered, this, [this] { comunsbtnClick(); });
    connect(Browsermenu, &QAction::triggered, this, [this] { handle([this] { BrowsermenuClick(); }); });
    connect(writermenu, &QAction::triggered, this, [this] { handle([this] { openCopy(QStringLiteral("odt")); }); });
    connect(calcmenu, &QAction::triggered, this, [this] { handle([this] { openCopy(QStringLiteral("ods")); }); });
    connect(wordmenu, &QAction::triggered, this, [this] { handle([this] { openCopy(QStringLiteral("doc")); }); });
    connect(excelmenu, &QAction::triggered, this, [this] { handle([this] { openCopy(QStringLiteral("xls")); }); });
    connect(sqvebtn, &QAction::triggered, this, [this] { handle([this] { sqvebtnClick(); }); });
    connect(printbtn, &QAction::triggered, this, [this] { handle([this] { printbtnClick(); }); });
    connect(closebtn, &QAction::triggered, this, &QWidget::close);
    // The window sees Esc first, wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { inputChanged(); });
    for (vtl::widgets::DateEdit *date : {DateEdit1, DateEdit2}) {
        connect(date, &QLineEdit::textChanged, this, [this, date] { dateChanged(date); });
        connect(date, &vtl::widgets::Edit::editingDone, this, [this] { dateLeft(); });
    }
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { inputChanged(); });
    // The direction changes once per click, whichever button takes it.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { inputChanged(); });
    connect(sizeBox, &QSpinBox::valueChanged, this, [this] {
        // Changes made while the window is not yet visible do not run the report.
        if (isVisible())
            inputChanged();
    });
    connect(StringGrid2, &QTableWidget::itemChanged, this, [this] { inputChanged(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row) { handle([this, row] { StringGrid1Click(row); }); });
    // A row reached with the keyboard opens its pick dialog as a click does.
    auto *pickKey = new QAction(StringGrid1);
    pickKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)});
    pickKey->setShortcutContext(Qt::WidgetShortcut);
    StringGrid1->addAction(pickKey);
    connect(pickKey, &QAction::triggered, this,
            [this] { handle([this] { StringGrid1Click(StringGrid1->currentRow()); }); });

    // The installed catalogue translates the window as its definition is loaded, so the
    // start-up's own texts (the version in the caption) come on top of the translation.
    ensurePolished();
    // FormCreate runs before Form2 and Form3 exist; they are used only from StringGrid1Click,
    // after construction has finished.
    FormCreate(arguments);
    Form2 = std::make_unique<TForm2>(MySQL51, lang, this);
    Form3 = std::make_unique<TForm3>(MySQL51, lang, this);
    connect(Form3.get(), &TForm3::toggled, this, [this] {
        showVariables();
        inputChanged();
    });
}

TForm1::~TForm1() = default;

void TForm1::handle(const std::function<void()> &handler)
{
    vtl::guarded(this, handler);
}

// Start-up: an error ends it with its message, and the window opens as far as it got.
void TForm1::FormCreate(const QStringList &arguments)
{
    // The order is needed: connection settings before the database opens, the definition before
    // the preparatory statements, and those before the columns are set up and the first run
    // starts.
    handle([&] {
        reportid = vtl::option(u's', QStringLiteral("spr"), arguments);
        m_files = PageFiles(reportid);
        ComboBox1->view()->setMinimumWidth(333);
        readConnection(arguments);
        filtertext = vtl::option(u'f', QStringLiteral("filter"), arguments);
        StringGrid2->hide();
        DBNavigator1->hide();
        views->setCurrentWidget(HtmlViewer1);
        DateEdit1->setDate(QDate::currentDate());
        DateEdit2->setDate(QDate::currentDate());
        vtl::openSuiteDatabase(MySQL51);
        MySQL51.exec(QStringLiteral("SET NAMES UTF8"));
        setWindowTitle(windowTitle() + u' ' + QLatin1String(versiontext));
        QGuiApplication::setApplicationDisplayName(windowTitle());
        loadDefinition();
        Inputs start;
        // The first preparatory pass uses today's dates, empty text and 0 days, not the widgets'
        // values.
        start.date1 = start.date2 = QDate::currentDate();
        start.filter = filtertext;
        runPreparatory(start);
        // The definition's column types are turned into cell attributes once, here, before the
        // page builder reads them as attributes.
        for (QString &type : coltypes)
            type = cellAttribute(type);
        setUpColumns();
        run();
    });
}

void TForm1::readConnection(const QStringList &arguments)
{
    const auto option = [&](QChar shortName, const char *longName) {
        return vtl::option(shortName, QString::fromLatin1(longName), arguments);
    };
    vtl::db::ConnectionSettings settings;
    settings.host = option(u'h', "host");
    settings.database = option(u'd', "db");
    settings.user = option(u'u', "user");
    settings.password = option(u'p', "pass");
    // With -e 1, host, user and password are decrypted; the database name and the port are taken
    // as given.
    if (option(u'e', "enc") == QLatin1String("1")) {
        settings.host = vtl::decrypt(settings.host);
        settings.user = vtl::decrypt(settings.user);
        settings.password = vtl::decrypt(settings.password);
    }
    // Without -o the client library's own port.
    settings.port = 0;
    const QString port = option(u'o', "port");
    if (!port.isEmpty()) {
        const std::optional<qint64> number = wholeNumber(port);
        // Accepts 0 to 65535; any other port text stops start-up with an error.
        if (!number || *number < 0 || *number > 65535)
            fail(QStringLiteral("\"%1\" is an invalid integer").arg(port));
        settings.port = int(*number);
    }
    MySQL51.setSettings(settings);
}

void TForm1::loadDefinition()
{
    const QString suffix = bulgarian(lang) ? QStringLiteral("bg") : QStringLiteral("en");
    SQLQuery2.setSql(QString::fromLatin1(definitionSql).arg(suffix));
    const std::optional<qint64> id = wholeNumber(reportid);
    // An id that is not a whole number binds NULL, which matches no row and so gives the
    // NoDefinition message.
    SQLQuery2.setParam(QStringLiteral("ID"), id ? QVariant(*id) : QVariant());
    SQLQuery2.open();
    if (SQLQuery2.isEmpty())
        fail(runtimeText(RuntimeText::NoDefinition, lang).arg(reportid));
    // The statement joins every company row, so the loop can run more than once: the single fields
    // keep the last row's values, while variables gains each row's placeholders.
    for (SQLQuery2.first(); !SQLQuery2.eof(); SQLQuery2.next()) {
        companyname = SQLQuery2.field(0).toString();
        querytext = SQLQuery2.field(2).toString();
        variables += variablesRows(querytext, lang);
        statements = splitStatements(querytext);
        reporttitle = SQLQuery2.field(3).toString();
        captions = splitEntries(SQLQuery2.field(4).toString());
        coltypes = splitEntries(SQLQuery2.field(5).toString());
        sumflags = splitSumFlags(SQLQuery2.field(6).toString());
    }
    SQLQuery2.close();
    showVariables();
}

void TForm1::runPreparatory(const Inputs &values)
{
    const auto escaper = [this](const QString &text) { return escape(text); };
    // Every statement but the last is preparatory; the last is the report's SELECT, which
    // SQLQuery1 runs.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i)
        MySQL51.execBound(preparatoryStatement(statements.at(i), values, variables, escaper).toUtf8());
}

void TForm1::setUpColumns()
{
    // Blocked so that filling the sort list and the check boxes does not call inputChanged and run
    // the report in the middle of setup.
    const QSignalBlocker blockSort(ComboBox1);
    const QSignalBlocker blockChooser(StringGrid2);
    ComboBox1->clear();
    ComboBox1->addItems(captions);
    StringGrid2->setColumnCount(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        StringGrid2->setHorizontalHeaderItem(i, new QTableWidgetItem(captions.at(i)));
        auto *box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        box->setCheckState(Qt::Checked);
        StringGrid2->setItem(0, i, box);
    }
    StringGrid2->resizeColumnsToContents();
    ComboBox1->setPlaceholderText(runtimeText(RuntimeText::SelectColumn, lang));
    // Index -1 shows the placeholder text, and the run adds 1, so with no choice it passes sort
    // item 0 and leaves the SELECT unsorted.
    ComboBox1->setCurrentIndex(-1);
}

QString TForm1::escape(const QString &text) const
{
    return QString::fromUtf8(MySQL51.escape(text.toUtf8()));
}

Inputs TForm1::inputs() const
{
    Inputs values;
    values.date1 = DateEdit1->date();
    values.date2 = DateEdit2->date();
    values.date1Text = DateEdit1->text();
    values.date2Text = DateEdit2->text();
    values.days = SpinEdit1->value();
    values.text = Edit1->text();
    values.filter = filtertext;
    return values;
}

// A date the statements use must be one; an empty or broken date field would otherwise
// reach the database as an empty text and select nothing without a word.
void TForm1::checkDates() const
{
    const QPair<const char *, vtl::widgets::DateEdit *> dates[] = {{"userdate1", DateEdit1}, {"userdate2", DateEdit2}};
    for (const auto &[placeholder, edit] : dates) {
        // A date is required whenever the query mentions its placeholder in any case, unlike
        // showInputs, which matches exact case. For example, a blank first date fails when the
        // query holds USERDATE1.
        if (!edit->date().isValid() && querytext.contains(QLatin1String(placeholder), Qt::CaseInsensitive)) {
            const QLabel *label = edit == DateEdit1 ? Label1 : Label2;
            fail(runtimeText(RuntimeText::InvalidDate, lang).arg(label->text()));
        }
    }
}

// Disabling the control that has the focus moves the focus on; it comes back when the run
// ends, so typing goes on where it was.
void TForm1::setRunning(bool running)
{
    // m_running keeps dateLeft from starting a second run while this one is in progress.
    m_running = running;
    if (running)
        m_focusBeforeRun = QApplication::focusWidget();
    for (QWidget *control : {static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(RadioButton1),
                             static_cast<QWidget *>(RadioButton2), static_cast<QWidget *>(DateEdit1),
                             static_cast<QWidget *>(DateEdit2), static_cast<QWidget *>(ToolBar1)})
        control->setEnabled(!running);
    // The focus returns only to a widget that can still take it.
    if (!running && m_focusBeforeRun && m_focusBeforeRun->isEnabled() && m_focusBeforeRun->isVisible())
        m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
}

void TForm1::run()
{
    setRunning(true);
    // The controls come back also when the run fails, so the window stays usable.
    handle([this] {
        SQLQuery1BeforeOpen();
        SQLQuery1.setSql(m_selectsql);
        SQLQuery1.open();
        SQLQuery1AfterOpen();
    });
    setRunning(false);
}

void TForm1::SQLQuery1BeforeOpen()
{
    if (statements.isEmpty())
        fail(runtimeText(RuntimeText::NothingLoaded, lang));
    // A connection that has been closed is opened again before the statements run.
    if (!MySQL51.isOpen())
        vtl::openSuiteDatabase(MySQL51);
    checkDates();
    const Inputs values = inputs();
    runPreparatory(values);
    // The sort item is the combo index plus 1; a checked RadioButton1 sorts ascending.
    m_selectsql = reportSelect(statements.last(), values, variables, ComboBox1->currentIndex() + 1,
                               RadioButton1->isChecked(), [this](const QString &text) { return escape(text); });
    // Until this is set, date changes do nothing; this covers the setDate calls during start-up,
    // which come before the first SELECT.
    m_selectSet = true;
    m_pagetitle = pageTitle(reporttitle, values);
}

void TForm1::SQLQuery1AfterOpen()
{
    SQLQuery1.first();
    showInputs();
    PageLayout layout;
    layout.lang = lang;
    layout.companyname = companyname;
    layout.printedAt = clock();
    layout.timeLocale = timeLocale;
    layout.title = m_pagetitle;
    layout.variableLines = variableLines();
    layout.size = sizeBox->value();
    layout.captions = captions;
    layout.attributes = coltypes;
    layout.sumflags = sumflags;
    layout.shown = shownColumns();
    layout.optimize = opt->isChecked();
    layout.footer = footerText();
    // reportPage may throw; then no file is written, and the previous view and page stay.
    const QByteArray page = reportPage(layout, SQLQuery1);
    if (!SQLQuery1.isEmpty()) {
        // The grid's titles come from the definition's captions, only as far as both counts reach.
        for (int i = 0; i < DBGrid1->columnCount() && i < captions.size(); ++i) {
            vtl::widgets::DBGridColumn column = DBGrid1->column(i);
            column.title = captions.at(i);
            DBGrid1->setColumn(i, column);
        }
        DBGrid1->resizeColumnsToContents();
    }
    // The page file is written whatever its size; only the view depends on viewLimit.
    m_files.writePage(page);
    if (page.size() < viewLimit) {
        HtmlViewer1->setHtml(viewHtml(page));
        HtmlViewer1->verticalScrollBar()->setValue(0);
        views->setCurrentWidget(HtmlViewer1);
        // printbtnClick prints only when this is set, since it prints the view's document.
        m_pageInView = true;
    } else {
        m_pageInView = false;
        StringGrid2->show();
        DBNavigator1->show();
        views->setCurrentWidget(DBGrid1);
        vtl::showMessage(runtimeText(RuntimeText::TooBig, lang), this);
    }
}

void TForm1::showInputs()
{
    const auto show = [this](const char *placeholder, std::initializer_list<QWidget *> controls) {
        // Exact case here, so an input shows only when its placeholder is written in lower case in
        // the query.
        const bool used = usesInput(querytext, QString::fromLatin1(placeholder));
        for (QWidget *control : controls)
            control->setVisible(used);
    };
    show("userdate1", {DateEdit1, Label1});
    show("userdate2", {DateEdit2, Label2});
    show("userdays1", {SpinEdit1});
    show("usertext1", {Edit1});
}

QList<bool> TForm1::shownColumns() const
{
    QList<bool> shown;
    for (int i = 0; i < StringGrid2->columnCount(); ++i) {
        const QTableWidgetItem *box = StringGrid2->item(0, i);
        // A column without a check box counts as shown.
        shown.append(!box || box->checkState() == Qt::Checked);
    }
    return shown;
}

QStringList TForm1::variableLines() const
{
    QStringList lines;
    for (const VariableRow &row : variables) {
        if (const std::optional<QString> label = pageLabel(row.table, lang))
            lines.append(*label + row.text);
    }
    return lines;
}

void TForm1::showVariables()
{
    // Rebuilds every cell from variables, so the grid matches the list after each pick; the cell
    // order follows the columns set in the constructor.
    StringGrid1->setRowCount(int(variables.size()));
    for (int i = 0; i < variables.size(); ++i) {
        const VariableRow &row = variables.at(i);
        const QStringList cells{row.value, row.text, row.table, row.idFilter, row.nameFilter, row.kind};
        for (int column = 0; column < cells.size(); ++column)
            StringGrid1->setItem(i, column, new QTableWidgetItem(cells.at(column)));
    }
}

void TForm1::inputChanged()
{
    // Closing the query marks the page as out of date, which dateLeft reads through isOpen.
    SQLQuery1.close();
    if (autoBox->isChecked())
        run();
}

// A date is typed key by key: only a complete one runs the report, so a half-typed date
// never reaches the run's date check while the user is still typing.
void TForm1::dateChanged(const vtl::widgets::DateEdit *date)
{
    if (!m_selectSet)
        return;
    // A half-typed date only closes the query, which leaves it for dateLeft to run on leaving the
    // field.
    if (completeDate(date->text()))
        inputChanged();
    else
        SQLQuery1.close();
}

// Leaving a date that did not run (a half-typed one) runs it now, when Automatic.
void TForm1::dateLeft()
{
    // Runs only when a SELECT was built before, no run is in progress, Automatic is on and the
    // last change left the query closed.
    if (m_selectSet && !m_running && autoBox->isChecked() && !SQLQuery1.isOpen())
        run();
}

void TForm1::refreshbtnClick()
{
    SQLQuery1.close();
    run();
}

void TForm1::previewbtnClick()
{
    StringGrid2->hide();
    DBNavigator1->hide();
    views->setCurrentWidget(HtmlViewer1);
}

void TForm1::comunsbtnClick()
{
    StringGrid2->show();
    DBNavigator1->show();
    views->setCurrentWidget(DBGrid1);
}

bool TForm1::requirePage()
{
    // Page actions need the written file; before the first page was written, they show a message
    // and stop.
    if (m_files.pageExists())
        return true;
    vtl::showMessage(runtimeText(RuntimeText::NoPageYet, lang), this);
    return false;
}

void TForm1::BrowsermenuClick()
{
    if (!requirePage())
        return;
    if (!vtl::openFile(m_files.page()))
        vtl::showMessage(runtimeText(RuntimeText::NoProgram, lang).arg(m_files.page()), this);
}

void TForm1::openCopy(const QString &extension)
{
    if (!requirePage())
        return;
    // Each open makes a new copy with the given extension, and the chosen program opens that copy.
    const QString copy = m_files.newCopy(extension);
    if (!vtl::openFile(copy))
        vtl::showMessage(runtimeText(RuntimeText::NoProgram, lang).arg(copy), this);
}

void TForm1::sqvebtnClick()
{
    if (!requirePage())
        return;
    vtl::FileRequest request;
    request.mode = vtl::FileRequest::Mode::Save;
    request.path = QStringLiteral("Spravka");
    request.filter = QStringLiteral("HTML (*.html);;Word (*.doc);;xls (*.xls);;Writer (*.odt);;Calc (*.ods)");
    request.defaultSuffix = QStringLiteral("doc");
    const QString target = vtl::chooseFile(request, this);
    // An empty target means the dialog was cancelled, and nothing is copied.
    if (!target.isEmpty())
        m_files.copyPage(target);
}

void TForm1::printbtnClick()
{
    if (!requirePage())
        return;
    // A page too big for the view was never loaded into it, so there is nothing to print from
    // here.
    if (!m_pageInView) {
        vtl::showMessage(runtimeText(RuntimeText::PageNotInView, lang), this);
        return;
    }
    printPage(*HtmlViewer1->document(), this);
}

void TForm1::StringGrid1Click(int row)
{
    // Rows outside the list and rows without a table open no dialog.
    if (row < 0 || row >= variables.size() || variables.at(row).table.isEmpty())
        return;
    // The dialog edits the row in place through the reference; then the grid is redrawn, and the
    // report runs again when Automatic is on.
    VariableRow &variable = variables[row];
    if (variable.multi())
        Form3->pick(variable);
    else
        Form2->pick(variable);
    showVariables();
    inputChanged();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The page files are removed before the window closes.
    m_files.removeAll();
    QMainWindow::closeEvent(event);
}

} // namespace reportdesk
