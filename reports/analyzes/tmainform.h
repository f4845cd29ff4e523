#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "reports/analyzes/tanalysischart.h"

#include "ui_tmainform.h"

#include <QMainWindow>
#include <QMenu>

#include <array>

namespace analyzes {

/// The dashboard: four bar charts, each showing one analysis of vtl_per_analyzes. A
/// left click reruns a chart with its next parameter value; a right click offers every
/// active analysis for that chart, and the choice is kept in config.ini [ANALYZES].
class TMainForm : public QMainWindow, public Ui::TMainForm
{
    Q_OBJECT
public:
    /// Starts from the program's arguments (without the program name); `programFolder`
    /// becomes the current folder, as the program's own folder does.
    TMainForm(const QString &lang, const QStringList &arguments, const QString &programFolder);
    ~TMainForm() override;

    vtl::db::Connection MySQL51;
    /// The active analyses, read once at start: id, name, title, query, min, max, step.
    vtl::db::Query AnalyzesList;
    QMenu *AnalyzesPopup;
    std::array<TAnalysisChart *, 4> grafika{};
    /// The chart last right-clicked, 1 to 4; 0 before any.
    int currentChart = 0;
    /// The analysis id configured for each chart.
    std::array<qint64, 4> configured{};

    void FormCreate();
    void FormShow();
    void FormResize();
    void grafikaMouseDown(TAnalysisChart *chart, Qt::MouseButton button, QPoint globalPosition);
    void AnalyzesClick(QAction *item);
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reopen(TAnalysisChart *chart);
    void putAnalysis(TAnalysisChart *chart);
    void reportArchiveTriggers();

    QString lang;
    QStringList m_arguments;
    QString m_programFolder;
    bool m_shown = false;
};

} // namespace analyzes
