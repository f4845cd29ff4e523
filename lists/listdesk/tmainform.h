#pragma once
#include "common/db/query.h"
#include "common/dialogs/tsearchform.h"
#include "common/widgets/dbgridcolumn.h"
#include "lists/listdesk/listrules.h"
#include "lists/registers/registerwindow.h"
#include "ui_tmainform.h"

#include <QList>
#include <memory>

class QLineEdit;

namespace listdesk {

/// The list editor: one master list of the database, chosen by -i among the list
/// definitions of vtl_listdesk. The definition gives the select, the insert, update and
/// delete statements, the sort, and per result column its caption, width, read-only and
/// visibility marks and look-up. One filter tab per result column narrows the list; the
/// list opens locked and is edited in the grid once unlocked.
class TMainForm : public registers::RegisterWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// `arguments` are the program's command-line arguments without the program name.
    TMainForm(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// Reopens the list with the filters of every tab and the current sort.
    void obnovi();

    /// The list definition of -i.
    vtl::db::Query Query;
    /// The list, with the definition's statements.
    vtl::db::Query SQLQuery1;
    std::unique_ptr<vtl::TSearchForm> SearchForm;

    /// The filter edit of each result column by position, made at the first open.
    QList<QLineEdit *> filterEdits;
    /// The definition's select, the result columns filtered (named at the last close) and
    /// the sort.
    QString selectText;
    QStringList filterColumns;
    Sort sort;
    ColumnLists lists;

private:
    void FormCreate() override;
    void FormShow() override {}
    void readDefinition();
    QString definitionText(const QString &field);
    /// The definition's column of the configured language ("capt_" + lang), English
    /// when the definitions have no column for the language.
    QString languageField(const QString &prefix) const;

    void SQLQuery1BeforeOpen();
    void SQLQuery1AfterOpen();
    void SQLQuery1BeforeClose();
    void addFilterTab(int position, const ColumnSetup &setup);
    void applyLock();
    vtl::widgets::DBGridColumn gridColumn(int position) const;

    void DBGrid1TitleClick(int column);
    void ROClick();
    void addClick();
    void delClick();
    /// The list's name in the configured language, as the caption shows it.
    QString listName();
    void DBGrid1EditingDone();
    void protectTypedSecrets();
    void DBGrid1DblClick(int column);
    void ToolButton1Click();

    QList<ColumnSetup> m_columns;
    bool m_tabsMade = false;
};

} // namespace listdesk
