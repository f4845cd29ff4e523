/*
 * A row of navigation buttons (first, prior, next, last, post, cancel, refresh) for one query.
 * Each button runs its query operation under guarded error handling. After every action, and
 * whenever the query signals a reset, a state change or a row change, the buttons are enabled or
 * disabled again to match where the query stands.
 */
#include "reports/reportdesk/dbnavigator.h"

#include "common/db/query.h"
#include "common/seams/guarded.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace reportdesk {

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The buttons enter the layout in call order, from left to right. The stretch added after them
    // keeps them packed to the left.
    m_first = button(QStringLiteral("DBNavigator1First"), QStringLiteral("first"), QStringLiteral("First"));
    m_prior = button(QStringLiteral("DBNavigator1Prior"), QStringLiteral("prior"), QStringLiteral("Prior"));
    m_next = button(QStringLiteral("DBNavigator1Next"), QStringLiteral("next"), QStringLiteral("Next"));
    m_last = button(QStringLiteral("DBNavigator1Last"), QStringLiteral("last"), QStringLiteral("Last"));
    m_post = button(QStringLiteral("DBNavigator1Post"), QStringLiteral("post"), QStringLiteral("Post"));
    m_cancel = button(QStringLiteral("DBNavigator1Cancel"), QStringLiteral("cancel"), QStringLiteral("Cancel"));
    m_refresh = button(QStringLiteral("DBNavigator1Refresh"), QStringLiteral("refresh"), QStringLiteral("Refresh"));
    layout->addStretch();
    // Each lambda names one Query operation, and act supplies the query and the error handling.
    connect(m_first, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.first(); }); });
    connect(m_prior, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.prior(); }); });
    connect(m_next, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.next(); }); });
    connect(m_last, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.last(); }); });
    connect(m_post, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.post(); }); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.cancel(); }); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { act([](vtl::db::Query &q) { q.refresh(); }); });
    // No query is set yet, so every button starts disabled.
    updateButtons();
}

QToolButton *DBNavigator::button(const QString &name, const QString &icon, const QString &hint)
{
    auto *tool = new QToolButton(this);
    tool->setObjectName(name);
    tool->setIcon(QIcon(QStringLiteral(":/reportdesk/icons/%1.svg").arg(icon)));
    tool->setToolTip(hint);
    tool->setAutoRaise(true);
    // Relies on the QHBoxLayout that the constructor creates before any button.
    layout()->addWidget(tool);
    return tool;
}

void DBNavigator::setQuery(vtl::db::Query *query)
{
    m_query = query;
    // These three signals cover reopening, entering and leaving edit or insert, and moving between
    // rows.
    connect(query, &vtl::db::Query::reset, this, &DBNavigator::updateButtons);
    connect(query, &vtl::db::Query::stateChanged, this, &DBNavigator::updateButtons);
    connect(query, &vtl::db::Query::currentRowChanged, this, &DBNavigator::updateButtons);
    updateButtons();
}

void DBNavigator::act(const std::function<void(vtl::db::Query &)> &action)
{
    // A click before setQuery does nothing.
    if (!m_query)
        return;
    // An error is shown to the user. The buttons are updated afterwards either way, since a failed
    // post may still have changed the state.
    vtl::guarded(this, [&] { action(*m_query); });
    updateButtons();
}

void DBNavigator::updateButtons()
{
    const bool open = m_query && m_query->isOpen();
    const bool rows = open && !m_query->isEmpty();
    const bool editing = open && (m_query->state() == vtl::db::Query::State::Edit ||
                                  m_query->state() == vtl::db::Query::State::Insert);
    // The row index is zero-based. With 3 rows, row 0 disables first and prior, row 2 disables
    // next and last, and row 1 enables all four.
    const int row = rows ? m_query->recNo() : -1;
    m_first->setEnabled(rows && row > 0);
    m_prior->setEnabled(rows && row > 0);
    m_next->setEnabled(rows && row < m_query->recordCount() - 1);
    m_last->setEnabled(rows && row < m_query->recordCount() - 1);
    // Post and cancel only make sense while a row is being edited or inserted.
    m_post->setEnabled(editing);
    m_cancel->setEnabled(editing);
    // Refresh needs only an open query, even an empty one.
    m_refresh->setEnabled(open);
}

} // namespace reportdesk
