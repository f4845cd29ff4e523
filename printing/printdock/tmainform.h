#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/script.h"
#include "printing/engine/preparedreport.h"
#include "printing/engine/report.h"
#include "ui_tmainform.h"

#include <QMainWindow>
#include <QPrinter>
#include <QStringList>

namespace printdock {

/// The print runner: connects with the printline's values, sets the request's user
/// variables, loads the template row of the report id and language from vtl_reports,
/// runs its two queries and prints, previews or waits for the user as option -a says.
/// All of that happens while the window is created; the first showing decides whether
/// the small window stays.
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// `arguments` without the program name; the working file goes to `programFolder`
    /// (the folder of the running executable when empty).
    explicit TMainForm(const QStringList &arguments, const QString &programFolder = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// Preview button: prepares the loaded report again and shows the preview.
    void showbtnClick();
    /// Print button: reloads the working file, prepares, asks the print dialog, prints.
    void PrintbtnClick();

    /// The run's own "<program folder><kod>-XXXXXX.lrf"; empty until the template is read.
    QString workingFile() const;

    vtl::db::Connection MySQL51;
    /// The template row, parameters KOD and LANG.
    vtl::db::Query SQLQuery;
    /// Master data, the row's sql1 (frDBDataSet1).
    vtl::db::Query SQLQuery1;
    /// Detail data, the row's sql2 (frDBDataSet2), not linked to the master.
    vtl::db::Query SQLQuery2;
    vtl::db::Script SQLScript1;
    vtl::report::Report frReport1;
    /// The current printer: the system's default until the print dialog picks another.
    QPrinter printer;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void connectDatabase();
    void runSetscript();
    void openTemplateRow();
    void openData();
    void reserveWorkingFile();
    void act();
    /// Prints every prepared page `broi` times on the current printer, without a dialog.
    void printAll();
    void showPreview(const vtl::report::PreparedReport &prepared);
    vtl::report::PreparedReport prepare();
    QString option(QChar shortName, const QString &longName) const;
    /// The automatic work of step 9 ends in a close before the window was ever shown.
    void closeBeforeShown();

    QStringList m_arguments;
    QString m_programFolder;
    /// The report id of -i, and the template row's values.
    QString kod;
    QString m_workingFile;
    qint64 broi = 1;
    int vis = 0;
    int preview = 0;
    int print = 0;
    bool m_warned = false;
};

} // namespace printdock
