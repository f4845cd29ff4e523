/*
 * The dashboard window. Its constructor builds four charts into four panels and wires up the
 * connection and the menu. FormCreate then reads each chart's configured analysis id, connects,
 * seeds the default analyses, checks the archive triggers, and fills the right-click menu from the
 * active analyses. On the first show the panels are laid out and every chart is opened. Later, a
 * left click reruns one chart, and a menu choice saves a new analysis id for the right-clicked
 * chart and loads it.
 */
#include "reports/analyzes/tmainform.h"

#include "common/app/moduleconnection.h"
#include "common/app/suitedatabase.h"
#include "common/db/error.h"
#include "common/app/triggernotice.h"
#include "common/formats.h"
#include "common/inifile.h"
#include "common/seams/desktop.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/siteaddresses.h"
#include "common/translation.h"
#include "reports/analyzes/chartrules.h"
#include "reports/analyzes/defaultanalyses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QVBoxLayout>

#include <stdexcept>

namespace analyzes {

namespace {

// The config.ini section that holds the keys chart1 to chart4.
const char configSection[] = "ANALYZES";

QString chartKey(int chart)
{
    return QStringLiteral("chart%1").arg(chart);
}

// The name and title columns exist for "bg" and "en" only.
QString analysesStatement(const QString &lang)
{
    // Any language other than "bg" falls back to the English columns.
    const QString code = lang == QLatin1String("bg") ? QStringLiteral("bg") : QStringLiteral("en");
    return QStringLiteral("select id,name_") + code + QStringLiteral(" as name,title_") + code
        + QStringLiteral(" as title,query,mn as min,mx as max,step from vtl_per_analyzes where active=1 order by 2");
}

} // namespace

TMainForm::TMainForm(const QString &lang_, const QStringList &arguments, const QString &programFolder)
    : AnalyzesPopup(new QMenu(this)), lang(lang_), m_arguments(arguments), m_programFolder(programFolder)
{
    setupUi(this);
    AnalyzesPopup->setObjectName(QStringLiteral("AnalyzesPopup"));
    const std::array<QFrame *, 4> panels{Panel1, Panel2, Panel3, Panel4};
    for (int k = 0; k < 4; ++k) {
        // Tags 1 to 4 follow the panel order and index `configured` and the chartN keys.
        auto *chart = new TAnalysisChart(k + 1, panels[k]);
        auto *layout = new QVBoxLayout(panels[k]);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(chart);
        chart->SQLchart.setConnection(&MySQL51);
        // A chart keeps this query until a matching active analysis is put into it.
        chart->SQLchart.setSql(startQuery(k + 1));
        connect(chart, &TAnalysisChart::pressed, this,
                [this, chart](Qt::MouseButton button, QPoint at) { grafikaMouseDown(chart, button, at); });
        grafika[k] = chart;
    }
    AnalyzesList.setConnection(&MySQL51);
    // The preamble statements run on every new connection, before any query uses it.
    MySQL51.setAfterConnect([](vtl::db::Connection &connection) {
        for (const QString &statement : vtl::connectionPreamble())
            connection.exec(statement);
    });
    connect(CloseBtn, &QAction::triggered, this, &QWidget::close);
    connect(HelpBtn, &QAction::triggered, this, &TMainForm::HelpBtnClick);
    connect(AnalyzesPopup, &QMenu::triggered, this, &TMainForm::AnalyzesClick);
    FormCreate();
}

TMainForm::~TMainForm() = default;

// Each step runs only when the ones before it succeeded; the window opens either way.
void TMainForm::FormCreate()
{
    vtl::guarded(this, [this] {
        const vtl::IniFile config(QString::fromLatin1(vtl::configFileName));
        for (int k = 0; k < 4; ++k)
            configured[k] = vtl::requireWhole(config.read(configSection, chartKey(k + 1), QString::number(k + 1)));

        vtl::loadtranslation(lang);
        // Relative paths used from here on resolve against the program folder.
        QDir::setCurrent(m_programFolder);

        MySQL51.setSettings(vtl::moduleConnection(m_arguments));
        vtl::openSuiteDatabase(MySQL51);

        MySQL51.execBound(missingDefaultsStatement(
                              [this](const QString &text) { return QString::fromUtf8(MySQL51.literal(text)); })
                              .toUtf8());
        reportArchiveTriggers();

        AnalyzesList.setSql(analysesStatement(lang));
        AnalyzesList.open();
        // Each active analysis becomes a menu item that carries its id. Any chart configured for
        // that id takes the analysis while the list stands on its row. A configured id with no
        // active row leaves that chart on its start query.
        for (AnalyzesList.first(); !AnalyzesList.eof(); AnalyzesList.next()) {
            const qint64 id = AnalyzesList.field(QStringLiteral("id")).toLongLong();
            QAction *item = AnalyzesPopup->addAction(QIcon(QStringLiteral(":/vtl/icons/chart.svg")),
                                                     AnalyzesList.field(QStringLiteral("name")).toString());
            item->setData(id);
            for (TAnalysisChart *chart : grafika) {
                if (configured[chart->Tag - 1] == id)
                    putAnalysis(chart);
            }
        }
    });
}

// The dashboard writes no analysis, so it goes on with its charts when the archive triggers
// are not in order; the user learns what the administrator has to mend.
void TMainForm::reportArchiveTriggers()
{
    const std::optional<QString> notice = vtl::triggerTrouble(
        MySQL51,
        vtl::embeddedTriggers({QStringLiteral(":/analyzes/052-analyzes-triggers.sql")}, QStringLiteral("vtl_per_analyzes")),
        QCoreApplication::translate("analyzes", "The archive triggers of the analyses are not in order",
                                    "analyzes.triggers.what"),
        QCoreApplication::translate("analyzes",
                                    "Until then the earlier versions of your own analyses may not be archived; "
                                    "the dashboard works as before.",
                                    "analyzes.triggers.consequence"));
    if (notice)
        vtl::showError(*notice, this);
}

// The list's current row becomes the chart's analysis.
void TMainForm::putAnalysis(TAnalysisChart *chart)
{
    chart->setAnalysis(AnalyzesList.field(QStringLiteral("query")).toString(),
                       AnalyzesList.field(QStringLiteral("title")).toString(),
                       AnalyzesList.field(QStringLiteral("min")).toInt(), AnalyzesList.field(QStringLiteral("max")).toInt(),
                       AnalyzesList.field(QStringLiteral("step")).toInt());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent fires on every show, so the charts are only opened the first time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    FormResize();
    for (TAnalysisChart *chart : grafika)
        reopen(chart);
}

// A failing analysis shows its message and leaves its chart empty; the others go on.
void TMainForm::reopen(TAnalysisChart *chart)
{
    // If FormCreate stopped before connecting, the charts stay empty instead of each raising an
    // error.
    if (!MySQL51.isOpen())
        return;
    vtl::guarded(this, [chart] { chart->reopen(); });
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    // A hidden toolbar takes up no height.
    const int toolbar = ToolBar1->isVisible() ? ToolBar1->height() : 0;
    const std::array<QFrame *, 4> panels{Panel1, Panel2, Panel3, Panel4};
    for (int k = 0; k < 4; ++k)
        panels[k]->setGeometry(panelGeometry(k + 1, size(), toolbar).translated(0, -QMainWindow::centralWidget()->y()));
}

void TMainForm::grafikaMouseDown(TAnalysisChart *chart, Qt::MouseButton button, QPoint globalPosition)
{
    if (button == Qt::LeftButton) {
        reopen(chart);
    } else if (button == Qt::RightButton) {
        // Remembered so that the menu choice knows which chart it applies to.
        currentChart = chart->Tag;
        AnalyzesPopup->popup(globalPosition);
    }
}

void TMainForm::AnalyzesClick(QAction *item)
{
    vtl::guarded(this, [this, item] {
        const qint64 id = item->data().toLongLong();
        // The choice is saved before the chart is checked or the analysis is looked up.
        vtl::IniFile(QString::fromLatin1(vtl::configFileName)).write(configSection, chartKey(currentChart), QString::number(id));
        // Guards the array index below.
        if (currentChart < 1 || currentChart > 4)
            return;
        configured[currentChart - 1] = id;
        // Moves the list to the row of the chosen id, so putAnalysis reads that row.
        for (AnalyzesList.first(); !AnalyzesList.eof(); AnalyzesList.next()) {
            if (AnalyzesList.field(QStringLiteral("id")).toLongLong() == id) {
                putAnalysis(grafika[currentChart - 1]);
                reopen(grafika[currentChart - 1]);
                return;
            }
        }
    });
}

void TMainForm::HelpBtnClick()
{
    // The help page follows the user's language.
    vtl::openUrl(vtl::helpUrl(lang, QStringLiteral("analyzes.html")), lang, this);
}

} // namespace analyzes
