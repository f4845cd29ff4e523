#pragma once
#include <QWidget>

#include <functional>

class QToolButton;

namespace vtl::db {
class Query;
}

namespace reportdesk {

/// The buttons first, prior, next, last, post, cancel and refresh over a query: they
/// move its cursor, post or cancel its edit and run its select again. Buttons that
/// cannot act now (post and cancel outside editing, moves without rows) are disabled.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DBNavigator(QWidget *parent = nullptr);

    void setQuery(vtl::db::Query *query);

private:
    QToolButton *button(const QString &name, const QString &icon, const QString &hint);
    void updateButtons();
    void act(const std::function<void(vtl::db::Query &)> &action);

    vtl::db::Query *m_query = nullptr;
    QToolButton *m_first, *m_prior, *m_next, *m_last, *m_post, *m_cancel, *m_refresh;
};

} // namespace reportdesk
