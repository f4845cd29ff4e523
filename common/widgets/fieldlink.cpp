/*
 * Ties a control to one named field of a Query. It forwards the query's reset, its moves and
 * changes to the current row as changed(), reads the current value as text, and writes typed text
 * after a type check. The query is held by QPointer, so once it is deleted column() gives -1 and
 * the link reads as having no field.
 */
#include "common/widgets/fieldlink.h"

#include "common/db/query.h"
#include "common/seams/failure.h"
#include "common/seams/messageboxes.h"
#include "common/widgets/fieldcaption.h"

namespace vtl::widgets {

using vtl::db::Query;

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

void FieldLink::setField(Query *query, const QString &field)
{
    // Old connections go before new ones are made, so a rebound link stops following the former
    // query.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_field = field;
    if (query) {
        connect(query, &Query::reset, this, &FieldLink::changed);
        connect(query, &Query::currentRowChanged, this, &FieldLink::changed);
        // Changes to other rows leave the shown value alone.
        connect(query, &Query::rowChanged, this, [this](int row) {
            if (m_query && row == m_query->recNo())
                emit changed();
        });
    }
    emit changed();
}

Query *FieldLink::query() const
{
    return m_query;
}

int FieldLink::column() const
{
    return m_query && m_query->isOpen() ? m_query->fieldIndex(m_field) : -1;
}

QString FieldLink::text() const
{
    const int field = column();
    if (field < 0 || m_query->recNo() < 0)
        return {};
    return vtl::db::valueText(m_query->value(m_query->recNo(), field));
}

bool FieldLink::write(const QString &text, QWidget *control)
{
    const int field = column();
    if (field < 0)
        return false;
    // Equal text writes nothing, so merely leaving the field does not put the row in edit state;
    // without a current row the comparison is skipped.
    if (m_query->recNo() >= 0 && text == this->text())
        return true;
    if (const std::optional<QString> refused =
            refusedValue(m_query->fieldInfo(field).type, text, fieldCaption(control))) {
        vtl::showError(*refused, control);
        return false;
    }
    try {
        if (m_query->state() == Query::State::Browse)
            m_query->edit();
        m_query->setValue(field, text);
        return true;
    } catch (const std::exception &error) {
        vtl::showFailure(error, control);
        return false;
    }
}

} // namespace vtl::widgets
