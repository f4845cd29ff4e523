#include "common/db/error.h"

namespace vtl::db {

Error::Error(const QString &message, unsigned code, const QString &sqlState, const QString &statement)
    : std::runtime_error(message.toStdString()), m_code(code), m_sqlState(sqlState), m_statement(statement)
{
}

} // namespace vtl::db
