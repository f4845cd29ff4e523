/*
 * A designer window for the print templates in vtl_reports. A grid lists the rows, and two memos
 * edit the current row's sql1 and sql2. Connect opens the database and the list, and Add inserts a
 * row with a new report id and a blank template. Show runs the row's variables and queries and
 * previews the stored template. Edit copies the stored template to "<id>.lrf" in the program
 * folder, opens the designer on it and reads it back, and Save stores that file's text in the row.
 * m_rememberedKey carries the current row's uid across each close and open, so the list comes back
 * at the same row.
 */
#include "printing/templatedesk/tform1.h"

#include "common/app/suitedatabase.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "printing/engine/designerdialog.h"
#include "printing/engine/previewdialog.h"
#include "printing/engine/templatefile.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace templatedesk {

namespace {

// Rows of one id come together, with their languages in descending order.
const char *const listSelect = "select uid,id as kod,report,name,variables,sql1,sql2,lang\n"
                               "from vtl_reports\n"
                               "order by kod,lang desc";
// A new row takes a report id of its own, one more than the highest in the table, so it
// shares neither rows nor working file with another report.
const char *const listInsert = "insert into vtl_reports (id,lang,name,sql1,sql2)\n"
                               "select ifnull(max(id),-1)+1,'en','','','' from vtl_reports";
// Rows are found by uid, so the Id column can be edited without losing the row.
const char *const listUpdate = "update vtl_reports set\n"
                               "name=:name,\n"
                               "variables=:variables,\n"
                               "sql1=:SQL1,\n"
                               "sql2=:SQL2\n"
                               "where uid=:uid";
// Every language row of the stored report id of the row (by its key): an Id typed into the
// grid, which is never stored, cannot name another report.
const char *const listDelete = "delete vtl_reports from vtl_reports\n"
                               "join (select id from vtl_reports where uid=:UID) shown on vtl_reports.id=shown.id";
// The id as stored for a uid; working files are named after it.
const char *const storedId = "select id from vtl_reports where uid=:UID";
const char *const storeReport = "update vtl_reports set report=:REPORT where uid=:UID";

const char *const blankTemplate = "Untitled.lrf";

} // namespace

// The queries share one connection. The list query reads, inserts, updates and deletes with the
// statements above, and its open, close and change callbacks keep the remembered key and the
// template buffer in step with the current row.
TForm1::TForm1(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , SQLQuery(&MySQL51)
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
    , SQLScript1(&MySQL51)
    , m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder)
{
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/vtl/icons/edit.svg")));
    // Runs on each connection: autocommit on, any open transaction committed, and UTF-8 for the
    // text.
    MySQL51.setAfterConnect([](vtl::db::Connection &c) {
        c.exec(QStringLiteral("SET autocommit=1"));
        c.exec(QStringLiteral("COMMIT"));
        c.exec(QStringLiteral("SET NAMES UTF8"));
    });
    SQLScript1.setTerminator(QStringLiteral(";"));
    SQLQuery.setSql(QString::fromLatin1(listSelect));
    SQLQuery.setInsertSql(QString::fromLatin1(listInsert));
    SQLQuery.setUpdateSql(QString::fromLatin1(listUpdate));
    SQLQuery.setDeleteSql(QString::fromLatin1(listDelete));
    SQLQuery.addAfterOpen([this](vtl::db::Query &) { SQLQueryAfterOpen(); });
    SQLQuery.addBeforeClose([this](vtl::db::Query &) { SQLQueryBeforeClose(); });
    // Only a change reported with a negative column reloads the buffer; an edit of a single column
    // does not.
    SQLQuery.addDataChange([this](vtl::db::Query &, int column) {
        if (column < 0)
            DataSourceDataChange();
    });
    frReport1.dataSets().add(vtl::report::masterDataSetName, &SQLQuery1);
    frReport1.dataSets().add(vtl::report::detailDataSetName, &SQLQuery2);

    DBGrid->setQuery(&SQLQuery);
    DBGrid->setColumns({
        {QStringLiteral("uid"), QStringLiteral("uid"), 45, {}, true},
        {QStringLiteral("Id"), QStringLiteral("kod"), 45},
        {QStringLiteral("Description"), QStringLiteral("name"), 200},
        {QStringLiteral("Variables"), QStringLiteral("variables"), 312},
        {QStringLiteral("lang"), QStringLiteral("lang"), 50, {}, true},
    });
    sql1->setField(&SQLQuery, QStringLiteral("sql1"));
    sql2->setField(&SQLQuery, QStringLiteral("sql2"));
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    sql1->setFont(fixed);
    sql2->setFont(fixed);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    Splitter1->setSizes({700, 480});
    Splitter2->setSizes({330, 250});

    // Each button runs its member through vtl::guarded with this window. The members throw
    // std::runtime_error with a message for the user.
    const auto handler = [this](void (TForm1::*h)()) { return [this, h] { vtl::guarded(this, [this, h] { (this->*h)(); }); }; };
    connect(ToolButton2, &QAction::triggered, this, handler(&TForm1::ToolButton2Click));
    connect(addbtn, &QAction::triggered, this, handler(&TForm1::addbtnClick));
    connect(showbtn, &QAction::triggered, this, handler(&TForm1::showbtnClick));
    connect(editbtn, &QAction::triggered, this, handler(&TForm1::editbtnClick));
    connect(s2dbbtn, &QAction::triggered, this, handler(&TForm1::s2dbbtnClick));
    connect(delbtn, &QAction::triggered, this, handler(&TForm1::delbtnClick));
    connect(ToolButton1, &QAction::triggered, this, &QWidget::close);
    connect(DBGrid, &vtl::widgets::DBGrid::editingDone, this, handler(&TForm1::DBGridEditingDone));
    connect(sql1, &vtl::widgets::DBMemo::editingDone, this, handler(&TForm1::DBGridEditingDone));
    connect(sql2, &vtl::widgets::DBMemo::editingDone, this, handler(&TForm1::DBGridEditingDone));
}

TForm1::~TForm1() = default;

QString TForm1::programFile(const QString &name) const
{
    return QDir(m_programFolder).filePath(name);
}

// The file of the row's stored report id, not of an Id typed into the grid.
QString TForm1::workingFile()
{
    // Empty when there is no list or no row. Otherwise the stored id is read fresh by uid, so a
    // report id 42 gives "42.lrf" in the program folder.
    if (!SQLQuery.isOpen() || SQLQuery.isEmpty())
        return {};
    const QVariant id = MySQL51.selectValue(QString::fromLatin1(storedId),
                                            {{QStringLiteral("UID"), SQLQuery.field(QStringLiteral("uid")).value()}});
    if (id.isNull())
        throw std::runtime_error("The template row is no longer in the table: press Connect to read the list again.");
    return programFile(id.toString() + QStringLiteral(".lrf"));
}

void TForm1::requireRow() const
{
    if (!SQLQuery.isOpen() || SQLQuery.isEmpty())
        throw std::runtime_error("There is no template row: connect, or add a row first.");
}

// Closing the connection and the list first means the list is always read again over the new
// settings.
void TForm1::ToolButton2Click()
{
    MySQL51.close();
    if (SQLQuery.isOpen())
        SQLQuery.close();
    bool ok = false;
    // " 3306 " passes as 3306 once trimmed; "33a" or an empty field throws before any connection
    // is tried.
    const int portNumber = port->text().trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("\"%1\" is not a valid integer value").arg(port->text()).toStdString());
    MySQL51.setSettings({host->text(), portNumber, user->text(), pass->text(), db->text()});
    vtl::openSuiteDatabase(MySQL51);
    SQLQuery.open();
}

void TForm1::SQLQueryAfterOpen()
{
    // The insert leaves these to the database's defaults, so a new row posts without them.
    for (const char *name : {"kod", "name", "lang", "sql2", "report"}) {
        const int column = SQLQuery.fieldIndex(QString::fromLatin1(name));
        if (column >= 0)
            SQLQuery.setRequired(column, false);
    }
    // Moves to the row whose uid was remembered; when none matches, the loop ends on the last row.
    // An empty list moves nowhere.
    const int uid = SQLQuery.fieldIndex(QStringLiteral("uid"));
    for (int row = 0; row < SQLQuery.recordCount(); ++row) {
        if (SQLQuery.value(row, uid).toLongLong() == m_rememberedKey) {
            SQLQuery.moveTo(row);
            break;
        }
        if (row == SQLQuery.recordCount() - 1)
            SQLQuery.last();
    }
    DataSourceDataChange();
}

void TForm1::SQLQueryBeforeClose()
{
    // 0 when the list is empty.
    m_rememberedKey = SQLQuery.isEmpty() ? 0 : SQLQuery.field(QStringLiteral("uid")).value().toLongLong();
}

void TForm1::DataSourceDataChange()
{
    m_templateBuffer = SQLQuery.isEmpty() ? QString() : SQLQuery.field(QStringLiteral("report")).toString();
}

// The close remembers the current uid and the open returns to it, so the grid keeps its row.
void TForm1::reopen()
{
    SQLQuery.close();
    SQLQuery.open();
}

void TForm1::DBGridEditingDone()
{
    if (!SQLQuery.isOpen() || SQLQuery.isEmpty())
        return;
    // A row with an Id is posted and written; a row whose Id was cleared has its pending changes
    // dropped instead.
    if (!SQLQuery.field(QStringLiteral("kod")).toString().trimmed().isEmpty()) {
        SQLQuery.edit();
        SQLQuery.post();
        SQLQuery.applyUpdates();
    } else {
        SQLQuery.cancelUpdates();
    }
}

void TForm1::storeTemplate(const QVariant &uid, const QString &text)
{
    MySQL51.exec(QString::fromLatin1(storeReport), {{QStringLiteral("REPORT"), text}, {QStringLiteral("UID"), uid}});
}

// The insert takes the next id (highest 41 gives 42), and lastInsertId gives the new uid. The
// stored id is then read for that uid so the working file is named after it.
void TForm1::addbtnClick()
{
    if (!SQLQuery.isOpen())
        throw std::runtime_error("Connect first: the list of templates is not open.");
    SQLQuery.append();
    SQLQuery.post();
    SQLQuery.applyUpdates();
    const qint64 uid = qint64(MySQL51.lastInsertId());
    const QVariant id = MySQL51.selectValue(QString::fromLatin1(storedId), {{QStringLiteral("UID"), uid}});
    // The list comes back at the new row, also when the blank template cannot be read.
    SQLQuery.close();
    const auto returnToNewRow = [&] {
        m_rememberedKey = uid;
        SQLQuery.open();
    };
    // Whether or not the blank template works, the list reopens at the new row before any
    // exception leaves.
    try {
        const QString untitled = vtl::report::readTemplateText(programFile(QString::fromLatin1(blankTemplate)));
        // The blank text is parsed before it is written or stored, so a template that does not
        // parse throws TemplateError and reaches neither the file nor the row.
        frReport1.setTemplate(vtl::report::parseTemplate(untitled));
        vtl::report::writeTemplateText(programFile(id.toString() + QStringLiteral(".lrf")), untitled);
        m_templateBuffer = untitled;
        storeTemplate(uid, m_templateBuffer);
    } catch (...) {
        returnToNewRow();
        throw;
    }
    returnToNewRow();
}

void TForm1::showbtnClick()
{
    // The variables run before the two queries, so those queries can use the user variables set
    // here.
    requireRow();
    const QString variables = SQLQuery.field(QStringLiteral("variables")).toString();
    if (!variables.trimmed().isEmpty()) {
        SQLScript1.setScript(variables);
        SQLScript1.execute();
    }
    const QString master = SQLQuery.field(QStringLiteral("sql1")).toString();
    const QString detail = SQLQuery.field(QStringLiteral("sql2")).toString();
    // An empty sql1 or sql2 leaves that query as it was.
    if (!master.trimmed().isEmpty()) {
        SQLQuery1.close();
        SQLQuery1.setSql(master);
        SQLQuery1.open();
    }
    if (!detail.trimmed().isEmpty()) {
        SQLQuery2.close();
        SQLQuery2.setSql(detail);
        SQLQuery2.open();
    }
    // The stored template is shown; the working file keeps a design not yet saved in the table.
    m_templateBuffer = SQLQuery.field(QStringLiteral("report")).toString();
    frReport1.setTemplate(vtl::report::parseTemplate(m_templateBuffer));
    vtl::report::PreparedReport prepared = frReport1.prepare();
    if (!prepared.warnings.isEmpty())
        vtl::showMessage(QStringLiteral("Some expressions of the template could not be read:\n") +
                             prepared.warnings.join(u'\n'),
                         this);
    vtl::report::PreviewDialog preview(std::move(prepared), this);
    // Here the HTML export uses classes; the print runner writes each cell's look inline.
    preview.setHtmlStyle(vtl::report::HtmlStyle::Classes);
    vtl::execDialog(preview);
}

void TForm1::editbtnClick()
{
    requireRow();
    // The working file's path is found first, so a row deleted by someone else throws before
    // anything is written.
    const QString path = workingFile();
    m_templateBuffer = SQLQuery.field(QStringLiteral("report")).toString();
    // Edit always starts from the stored text and replaces whatever the working file held.
    vtl::report::writeTemplateText(path, m_templateBuffer);
    vtl::report::designTemplateFile(path, frReport1.dataSets(), this);
    // After the designer returns, the buffer holds the file as the designer left it.
    m_templateBuffer = vtl::report::readTemplateText(path);
}

void TForm1::s2dbbtnClick()
{
    requireRow();
    // The working file's text is what gets stored; a row without a working file throws here and
    // stores nothing.
    m_templateBuffer = vtl::report::readTemplateText(workingFile());
    storeTemplate(SQLQuery.field(QStringLiteral("uid")).value(), m_templateBuffer);
    reopen();
    // The buffer keeps the text just saved.
    m_templateBuffer = SQLQuery.isEmpty() ? m_templateBuffer : SQLQuery.field(QStringLiteral("report")).toString();
}

void TForm1::delbtnClick()
{
    // The question comes before the row check, so it is asked even when there is no row.
    if (vtl::confirm(QStringLiteral("Delete"), QStringLiteral("Do you really want to delete this record?"), this) !=
        vtl::Answer::Yes)
        return;
    if (!SQLQuery.isOpen() || SQLQuery.isEmpty())
        return;
    // The delete removes every language row of the stored id, and reopening shows the list without
    // them.
    SQLQuery.remove();
    SQLQuery.applyUpdates();
    reopen();
}

} // namespace templatedesk
