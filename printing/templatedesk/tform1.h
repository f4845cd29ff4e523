#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/script.h"
#include "printing/engine/report.h"
#include "ui_tform1.h"

#include <QMainWindow>
#include <QString>

namespace templatedesk {

/// The main window of templatedesk: every row of vtl_reports with its description,
/// preview variables and queries edited in place, the row's template previewed with its
/// variables, designed in the report designer and stored back into the row.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT
public:
    /// `programFolder` holds "Untitled.lrf" and the working files; empty: the folder of
    /// the running program.
    explicit TForm1(const QString &programFolder = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    void ToolButton2Click();
    void addbtnClick();
    void showbtnClick();
    void editbtnClick();
    void s2dbbtnClick();
    void delbtnClick();
    void DBGridEditingDone();

    /// The working file of the current row: "<program folder><kod>.lrf".
    QString workingFile();
    /// The text of the current row's template as the window holds it.
    QString templateBuffer() const { return m_templateBuffer; }
    /// The uid the list returns to when it is opened again.
    qint64 rememberedKey() const { return m_rememberedKey; }

    vtl::db::Connection MySQL51;
    /// The list of templates, with its insert, update and delete statements.
    vtl::db::Query SQLQuery;
    /// The master (frDBDataSet1) and detail (frDBDataSet2) queries of the preview.
    vtl::db::Query SQLQuery1;
    vtl::db::Query SQLQuery2;
    vtl::db::Script SQLScript1;
    vtl::report::Report frReport1;

private:
    void SQLQueryAfterOpen();
    void SQLQueryBeforeClose();
    void DataSourceDataChange();
    /// Closes and opens the list, which returns to the remembered row.
    void reopen();
    /// Stores a template text into the row of a uid, the text bound as a parameter.
    void storeTemplate(const QVariant &uid, const QString &text);
    QString programFile(const QString &name) const;
    /// Throws when the list holds no row to work on.
    void requireRow() const;

    QString m_programFolder;
    QString m_templateBuffer;
    qint64 m_rememberedKey = 0;
};

} // namespace templatedesk
