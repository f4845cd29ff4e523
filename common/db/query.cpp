/*
 * Holds a MySQL result set in memory as rows that point into buffered server rows, with typed
 * overlays for rows edited, appended or deleted locally. open reads the first page through fetch,
 * and fetchMore, fetchLast, fillGap and fetchAll read further pages, by LIMIT and OFFSET or, with
 * a keyed select, by key conditions. fetchLast can read the last page first, which leaves a gap,
 * marked by m_gapAt, until it is filled. Edits go through edit or append/insert, setValue and
 * post, which queue the overlay in m_pending; applyUpdates sends them in order through the update,
 * insert and delete statements, and cancelUpdates puts the rows back. A result stays in m_results
 * while its rows are listed, since the row pointers refer to its buffers.
 */
#include "common/db/query.h"

#include <algorithm>
#include <mysql.h>

namespace vtl::db {

// Owns one stored result; freeing it releases the buffers that the raw pointers of that page's
// slots refer to, so it has to outlive them.
struct Query::Result
{
    explicit Result(MYSQL_RES *result) : result(result) {}
    ~Result() { mysql_free_result(result); }
    MYSQL_RES *result;
};

// The typed values of a row once it is edited, appended or deleted.
struct Query::Overlay
{
    // The row's server text pointers, kept so that cancelUpdates can put a deleted row back with
    // its buffer; null for a row added locally.
    char **raw = nullptr;
    std::vector<QVariant> values;
    std::vector<QVariant> original; // as read, or as last applied
    Change change = Change::None;
    // Index the row had when deleted; insertRows shifts it for rows deleted after the gap, so that
    // cancelUpdates reinserts the row at the right place.
    int deletedAt = -1;
    bool afterGap = false; // deleted among the rows read from the end while there was a gap
};

// Replaces {keys} with both bounding conditions; for one key whose field and column are a,
// followed by b, both ascending, the AFTER_ part reads (:AFTER_A is null or a > :AFTER_A or (a =
// :AFTER_A and b > :AFTER_B)). Throws without keys or marker.
KeyedSelect keyedSelect(const QString &text, std::vector<PageKey> keys)
{
    const QLatin1StringView marker("{keys}");
    if (keys.empty() || !text.contains(marker))
        throw Error(QStringLiteral("A keyed select needs keys and the place of their condition"));
    // The rows past a key's values, in the order given by `ascending`: past on the first key,
    // or equal on it and past on the next, and so on; NULL values take every row.
    const auto past = [&](const QString &prefix, bool ascending) {
        QString condition;
        QString equal;
        for (const PageKey &key : keys) {
            // Parameter names use the key's field in upper case, the form under which startPages
            // and takeKeys fill them.
            const QString param = QStringLiteral(":") + prefix + key.field.toUpper();
            // A descending key flips the comparison, so its following rows lie below its value in
            // the forward direction.
            const bool greater = ascending != key.descending;
            // Only the first key's parameter is tested for NULL; startPages sets all of them to
            // NULL together, so that clause opens the whole range.
            if (condition.isEmpty())
                condition = param + QStringLiteral(" is null");
            const QString step = key.column + (greater ? QStringLiteral(" > ") : QStringLiteral(" < ")) + param;
            condition += QStringLiteral(" or ") + (equal.isEmpty() ? step : u'(' + equal + step + u')');
            // Later keys are compared only among rows equal on every earlier key.
            equal += key.column + QStringLiteral(" = ") + param + QStringLiteral(" and ");
        }
        return u'(' + condition + u')';
    };
    const auto order = [&](bool ascending) {
        QStringList columns;
        for (const PageKey &key : keys)
            columns << key.column + (ascending != key.descending ? QString() : QStringLiteral(" desc"));
        return QStringLiteral(" order by ") + columns.join(QStringLiteral(", "));
    };
    // Both conditions go in together: AFTER_ bounds the rows read from the top and BEFORE_ those
    // read from the end, so a page read into a gap stops where the other side begins.
    const QString body = QString(text).replace(
        marker, past(QStringLiteral("AFTER_"), true) + QStringLiteral(" and ") + past(QStringLiteral("BEFORE_"), false));
    // The backward statement reverses every key's direction, so it reads the last rows first.
    return {body + order(true), body + order(false), std::move(keys)};
}

// Wraps a select as a scalar subquery counting its rows up to :MOST; select id from t becomes
// (select count(*) from (select id from t limit :MOST) as vtl_counted).
QString countUpToMost(const QString &select)
{
    return QStringLiteral("(select count(*) from (") + select + QStringLiteral(" limit :MOST) as vtl_counted)");
}

Query::Query(Connection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    // Closes first, since the current rows belong to the old statement; a plain statement has no
    // backward form or keys, so its pages are read by offset.
    close();
    m_select = SqlText(sql);
    m_backward = SqlText();
    m_pageKeys.clear();
}

void Query::setKeyedSql(const KeyedSelect &select)
{
    // setSql clears the backward statement and the keys, so they are set after it.
    setSql(select.forward);
    m_backward = SqlText(select.backward);
    m_pageKeys = select.keys;
}

// Names are stored in upper case, so parameters match regardless of case.
void Query::setParam(const QString &name, const QVariant &value) { m_params.insert(name.toUpper(), value); }

QVariant Query::param(const QString &name) const { return m_params.value(name.toUpper()); }

void Query::checkOpen() const
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("The query is not open"));
}

void Query::runHooks(const std::vector<Hook> &hooks)
{
    for (size_t i = 0; i < hooks.size(); ++i)
        hooks[i](*this);
}

// Column -1 stands for every column, as scrolled and the row-wide changes pass it.
void Query::dataChanged(int column)
{
    for (size_t i = 0; i < m_dataChange.size(); ++i)
        m_dataChange[i](*this, column);
}

void Query::scrolled()
{
    runHooks(m_afterScroll);
    dataChanged(-1);
}

void Query::setState(State state)
{
    // stateChanged is emitted only on an actual change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Sends the statement and leaves in result the first result that has columns, in fields its column
// descriptions and in rows pointers into its buffers; those rows stay valid only while result
// lives.
void Query::fetch(const QByteArray &statement, std::unique_ptr<Result> &result, std::vector<FieldInfo> &fields,
                  std::vector<Slot> &rows) const
{
    MYSQL *mysql = m_connection->send(statement);
    // The first result with columns is the one shown (a CALL may send more);
    // every other result is consumed.
    int status = 0;
    do {
        MYSQL_RES *next = mysql_store_result(mysql);
        // No result while the statement reports columns means storing failed, not that the
        // statement returns nothing.
        if (!next && mysql_field_count(mysql) != 0)
            throw m_connection->failure(statement);
        if (next && !result)
            result = std::make_unique<Result>(next);
        else if (next)
            mysql_free_result(next);
        // mysql_next_result gives 0 while more results follow, -1 at the end and above 0 on an
        // error; every result has to be read before the connection takes another statement.
        status = mysql_next_result(mysql);
        if (status > 0)
            throw m_connection->failure(statement);
    } while (status == 0);
    // A statement with no result columns leaves nothing to show.
    if (!result)
        throw Error(QStringLiteral("The statement returns no rows to show"), 0, {}, QString::fromUtf8(statement));

    MYSQL_RES *res = result->result;
    const unsigned count = mysql_num_fields(res);
    const MYSQL_FIELD *columns = mysql_fetch_fields(res);
    fields.reserve(count);
    QHash<QString, int> taken;
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD &c = columns[i];
        FieldInfo info;
        info.name = QString::fromUtf8(c.name, qsizetype(c.name_length));
        // A duplicate name gets a numbered suffix until it is unique ignoring case: columns id,
        // ID, id become id, ID_1 and id_2.
        for (int n = 1; taken.contains(info.name.toUpper()); ++n)
            info.name = QString::fromUtf8(c.name, qsizetype(c.name_length)) + u'_' + QString::number(n);
        taken.insert(info.name.toUpper(), int(i));
        info.table = QString::fromUtf8(c.org_table, qsizetype(c.org_table_length));
        info.column = QString::fromUtf8(c.org_name, qsizetype(c.org_name_length));
        info.type = fieldTypeOf(c.type, c.flags, c.charsetnr);
        info.decimals = info.type == FieldType::Decimal ? int(c.decimals) : 0;
        info.autoIncrement = c.flags & AUTO_INCREMENT_FLAG;
        info.primaryKey = c.flags & PRI_KEY_FLAG;
        // A computed column has no original table, so it is never required; neither is an
        // auto-increment column, which the server fills.
        info.required = (c.flags & NOT_NULL_FLAG) && !info.autoIncrement && !info.table.isEmpty();
        fields.push_back(std::move(info));
    }
    // The row count is known in advance because the result is stored.
    rows.reserve(size_t(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res))
        rows.push_back({row, nullptr});
}

void Query::setPaging(int pageRows)
{
    // Negative counts become 0, which reads the whole result with no limit.
    m_pageRows = std::max(pageRows, 0);
}

// `backwards`: by the backward statement; `rest`: every row after the ones read (the server
// knows no offset without a limit).
QByteArray Query::pageStatement(bool backwards, bool rest) const
{
    if (!m_connection)
        throw Error(QStringLiteral("The query has no connection"));
    // Without paging the plain select is sent as is, with neither key parameters nor limit, and
    // the backward statement is not used.
    if (m_pageRows == 0)
        return m_connection->bind(m_select, m_params);
    // The page keys join a copy of the user's parameters, so a user parameter of the same name is
    // overridden only for this statement.
    Params params = m_params;
    for (const Params *keys : {&m_pageAfter, &m_pageBefore})
        for (auto it = keys->begin(); it != keys->end(); ++it)
            params.insert(it.key(), it.value());
    QByteArray statement = m_connection->bind(backwards ? m_backward : m_select, params);
    // An empty statement stays empty, so that the server's answer says what is wrong.
    if (statement.trimmed().isEmpty())
        return statement;
    // Without keys, pages after the first are read by offset: with 50 rows per page and 100 read,
    // the next page gets limit 50 offset 100.
    const bool offset = m_pageKeys.empty() && m_fetched > 0;
    // MySQL takes OFFSET only after a LIMIT, so the rest by offset uses the largest LIMIT; a keyed
    // rest needs no limit at all.
    if (!rest || offset)
        statement += " limit " + (rest ? QByteArray("18446744073709551615") : QByteArray::number(m_pageRows));
    if (offset)
        statement += " offset " + QByteArray::number(m_fetched);
    return statement;
}

void Query::startPages()
{
    // Every key parameter set to NULL makes both keyed conditions take all rows, so the next read
    // starts at the first or the last row.
    m_fetched = 0;
    m_more = false;
    m_gapAt = -1;
    m_pageAfter.clear();
    m_pageBefore.clear();
    for (const PageKey &key : m_pageKeys) {
        m_pageAfter.insert(QStringLiteral("AFTER_") + key.field.toUpper(), QVariant());
        m_pageBefore.insert(QStringLiteral("BEFORE_") + key.field.toUpper(), QVariant());
    }
}

bool Query::isFull(const std::vector<Slot> &page) const
{
    // A page of exactly the page size may have rows after it; with paging off no page counts as
    // full.
    return m_pageRows > 0 && int(page.size()) == m_pageRows;
}

// Reads the key fields of row, typed and from its overlay when it has one, into keys under prefix;
// throws when a key field is not among the result's columns.
void Query::takeKeys(Params &keys, const QString &prefix, const Slot &row) const
{
    for (const PageKey &key : m_pageKeys) {
        const int column = fieldIndex(key.field);
        if (column < 0)
            throw Error(QStringLiteral("The query has no field %1").arg(key.field));
        keys.insert(prefix + key.field.toUpper(), decode(row, column));
    }
}

// The first page, just adopted as the query's rows.
void Query::firstPageRead()
{
    m_fetched = recordCount();
    m_more = isFull(m_rows);
    // The last row's keys bound the next forward page.
    if (m_pageRows > 0 && !m_rows.empty())
        takeKeys(m_pageAfter, QStringLiteral("AFTER_"), m_rows.back());
}

// The page's column descriptions are dropped; its result is kept in m_results because the returned
// rows point into it.
std::vector<Query::Slot> Query::readPage(const QByteArray &statement)
{
    std::unique_ptr<Result> result;
    std::vector<FieldInfo> fields;
    std::vector<Slot> rows;
    fetch(statement, result, fields, rows);
    m_results.push_back(std::move(result));
    return rows;
}

// The page after the last row read from the top (every row left with `rest`), up to the
// rows read from the end while there is a gap.
std::vector<Query::Slot> Query::pageAfter(bool rest)
{
    std::vector<Slot> rows = readPage(pageStatement(false, rest));
    // m_fetched counts the rows read from the top, which the offset form of the next statement
    // uses.
    m_fetched += int(rows.size());
    if (!rows.empty())
        takeKeys(m_pageAfter, QStringLiteral("AFTER_"), rows.back());
    return rows;
}

// The page before the first row read from the end (the last page while there is none), down
// to the rows read from the top, in the list's order.
std::vector<Query::Slot> Query::pageBefore()
{
    std::vector<Slot> rows = readPage(pageStatement(true, false));
    // The backward statement returns the rows nearest the end first, so they are reversed; the
    // BEFORE_ keys then come from the earliest row, which bounds the next backward page.
    std::reverse(rows.begin(), rows.end());
    if (!rows.empty())
        takeKeys(m_pageBefore, QStringLiteral("BEFORE_"), rows.front());
    return rows;
}

// Rows read from the server placed at `at`: the rows there and after move down, the current
// row and the places the deleted rows of the end return to with them.
void Query::insertRows(int at, const std::vector<Slot> &rows)
{
    if (rows.empty())
        return;
    const int count = int(rows.size());
    m_rows.insert(m_rows.begin() + at, rows.begin(), rows.end());
    // Only rows deleted among those read from the end shift; a row deleted from the top keeps its
    // index, so cancelUpdates puts it back before the newly read rows even when it was the last
    // one.
    for (Overlay *pending : m_pending)
        if (pending->change == Change::Deleted && pending->afterGap && pending->deletedAt >= at)
            pending->deletedAt += count;
    // The row to return to after a cancelled insert shifts too, so it stays the same row.
    if (m_beforeInsertRow >= at)
        m_beforeInsertRow += count;
    const bool currentMoved = m_current >= at;
    if (currentMoved)
        m_current += count;
    emit rowsFetched(at, at + count - 1);
    if (currentMoved)
        emit currentRowChanged(m_current);
}

void Query::fetchMore()
{
    checkOpen();
    if (m_more)
        readMore(false);
}

void Query::fetchLast()
{
    checkOpen();
    if (!m_more)
        return;
    // Without a backward statement the last row can only be reached by reading every remaining row
    // forward.
    if (m_backward.isEmpty())
        return readMore(true);
    // The last page goes at the end, after the rows read from the top, which is where lastPage
    // puts the gap.
    const int at = recordCount();
    insertRows(at, lastPage());
}

// The last page, read by the backward statement, to stand after the rows read so far: the
// gap lies before it unless a short page reached the rows read from the top.
std::vector<Query::Slot> Query::lastPage()
{
    std::vector<Slot> rows = pageBefore();
    // Reading from the top stops here; the rows in between are now reached only through the gap.
    m_more = false;
    // recordCount is the index the page will take once inserted, which is where the rows from the
    // end begin; a page shorter than the page size found nothing left between the two sides.
    m_gapAt = isFull(rows) ? recordCount() : -1;
    return rows;
}

void Query::fetchAll()
{
    checkOpen();
    // With a gap, one unbounded forward read fills it completely, since the BEFORE_ keys stop it
    // at the rows from the end.
    if (m_gapAt >= 0) {
        const int at = m_gapAt;
        const std::vector<Slot> rows = pageAfter(true);
        m_gapAt = -1;
        insertRows(at, rows);
    }
    // Then every row after the last one read from the top, when reading from the top has not
    // ended.
    if (m_more)
        readMore(true);
}

// Reads one page into the gap, from the top side or from the end side, and returns how many rows
// it placed there, 0 when there is no gap.
int Query::fillGap(Fill from)
{
    checkOpen();
    if (m_gapAt < 0)
        return 0;
    const int at = m_gapAt;
    const bool backwards = from == Fill::Backwards;
    const std::vector<Slot> rows = backwards ? pageBefore() : pageAfter(false);
    // The rows read from the top end where the page ends; those from the end now begin
    // where it begins. A short page met the other side.
    if (!isFull(rows))
        m_gapAt = -1;
    else if (!backwards)
        m_gapAt += int(rows.size());
    insertRows(at, rows);
    return int(rows.size());
}

void Query::readMore(bool rest)
{
    std::vector<Slot> rows;
    try {
        rows = pageAfter(rest);
    } catch (...) {
        m_more = false; // a view that asks again gets no loop of failures
        throw;
    }
    // After a rest read nothing is left; otherwise only a full page may have more rows after it.
    m_more = !rest && isFull(rows);
    insertRows(recordCount(), rows);
}

// Replaces rows, columns and results in one step: the old rows are dropped before their results
// are freed, pending changes and overlays are discarded, and the generation count lets callers
// notice it happened.
void Query::adopt(std::unique_ptr<Result> result, std::vector<FieldInfo> fields, std::vector<Slot> rows)
{
    m_pending.clear();
    m_overlays.clear();
    m_editBackup.clear();
    m_modified = false;
    m_rows = std::move(rows);
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldIndex.insert(m_fields[size_t(i)].name.toUpper(), i);
    m_results.clear();
    if (result)
        m_results.push_back(std::move(result));
    ++m_generation;
}

void Query::open()
{
    // Closing first runs the beforeClose hooks and frees the old rows before the beforeOpen hooks
    // run.
    close();
    runHooks(m_beforeOpen);
    startPages();
    std::unique_ptr<Result> result;
    std::vector<FieldInfo> fields;
    std::vector<Slot> rows;
    fetch(pageStatement(false, false), result, fields, rows);
    adopt(std::move(result), std::move(fields), std::move(rows));
    firstPageRead();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // The state is set directly, so that stateChanged is emitted once, after reset.
    m_state = State::Browse;
    const quint64 opened = m_generation;
    emit reset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
    runHooks(m_afterOpen);
    // A hook may have closed or reopened the query; then its own events ran.
    if (m_generation != opened)
        return;
    if (!m_rows.empty())
        runHooks(m_afterScroll);
    // The afterScroll hooks may close or reopen the query too, so the generation is checked again
    // before dataChanged.
    if (m_generation == opened)
        dataChanged(-1);
}

// Runs the select text as a statement that returns no rows to show, after closing any open rows;
// it binds only the user's parameters.
void Query::execSql()
{
    if (!m_connection)
        throw Error(QStringLiteral("The query has no connection"));
    close();
    m_connection->exec(m_select, m_params);
}

void Query::close()
{
    // Does nothing when inactive, so the beforeClose hooks run once per open.
    if (m_state == State::Inactive)
        return;
    runHooks(m_beforeClose);
    // Adopting nothing frees every stored result and drops pending changes unsent.
    adopt(nullptr, {}, {});
    m_gapAt = -1;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged(m_state);
    emit currentRowChanged(-1);
}

// Reads the rows again from the first page and keeps the view where it was: a key field, when
// given, puts the current row back on the row with the same key value, else the current index is
// kept, counted from the end for a row read from the end.
void Query::refresh(const QString &keyField)
{
    checkOpen();
    int keyColumn = -1;
    QVariant key;
    if (!keyField.isEmpty()) {
        keyColumn = fieldIndex(keyField);
        if (keyColumn < 0)
            throw Error(QStringLiteral("The query has no field %1").arg(keyField));
        if (m_current >= 0)
            key = value(m_current, keyColumn);
    }
    const int oldRow = m_current;
    // A row among those read from the end keeps its place from the end.
    const bool hadGap = m_gapAt >= 0;
    const bool fromEnd = hadGap && oldRow >= m_gapAt;
    // With 150 rows, the gap at 100 and row 140 current, rowsAfter is 10, so after the reread the
    // current row is the 10th from the end.
    const int rowsAfter = recordCount() - oldRow;
    std::unique_ptr<Result> result;
    std::vector<FieldInfo> fields;
    std::vector<Slot> rows;
    const Params after = m_pageAfter, before = m_pageBefore;
    const int fetched = m_fetched, gapAt = m_gapAt;
    const bool more = m_more;
    // startPages clears the page keys before the statement is built; if the read fails they are
    // restored so the rows still shown keep paging as before.
    try {
        startPages();
        fetch(pageStatement(false, false), result, fields, rows);
    } catch (...) {
        m_pageAfter = after;
        m_pageBefore = before;
        m_fetched = fetched;
        m_gapAt = gapAt;
        m_more = more;
        throw;
    }
    // From here on the old rows, their results and every pending change are gone.
    adopt(std::move(result), std::move(fields), std::move(rows));
    firstPageRead();
    // The pages that held the current row are read again, so that it stays in view, and the
    // last page when it was read; the reset below tells the views of them.
    while (m_more && !fromEnd && recordCount() <= oldRow) {
        const std::vector<Slot> page = pageAfter(false);
        m_more = isFull(page);
        // Rows are added to m_rows directly, without per-page events; the single reset below
        // covers them.
        m_rows.insert(m_rows.end(), page.begin(), page.end());
    }
    // The last page is read again only while rows remain between the two sides; otherwise the rows
    // from the top already reach the end.
    if (hadGap && m_more) {
        std::vector<Slot> page = lastPage();
        m_rows.insert(m_rows.end(), page.begin(), page.end());
        // For a row from the end, backward pages are added until as many rows follow the gap as
        // followed the old current row.
        while (fromEnd && m_gapAt >= 0 && recordCount() - m_gapAt < rowsAfter) {
            page = pageBefore();
            m_rows.insert(m_rows.begin() + m_gapAt, page.begin(), page.end());
            if (!isFull(page))
                m_gapAt = -1;
        }
    }
    setState(State::Browse);
    // Clamped to the list; with no rows this gives -1.
    int row = std::min(std::max(fromEnd ? recordCount() - rowsAfter : oldRow, 0), recordCount() - 1);
    // Looked up again because the new result may name or order its columns differently.
    keyColumn = keyField.isEmpty() ? -1 : fieldIndex(keyField);
    // The key is sought only among the rows just read, and the first equal value wins.
    if (keyColumn >= 0 && key.isValid()) {
        for (int i = 0; i < recordCount(); ++i)
            if (value(i, keyColumn) == key) {
                row = i;
                break;
            }
    }
    m_current = row;
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit reset();
    emit currentRowChanged(m_current);
    dataChanged(-1);
}

// Lookup ignores case and gives -1 when there is no such field.
int Query::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toUpper(), -1); }

Field Query::field(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("The query has no field %1").arg(name));
    return Field(this, index);
}

// Fields ab, NULL and c lie as ab, NUL, c, NUL; raw[2] is raw[0] + 3, so field 0 has length 2. A
// NULL field gives a null view.
QByteArrayView Query::rawField(const Slot &slot, int column) const
{
    const char *text = slot.raw[column];
    if (!text)
        return {};
    // A buffered row keeps its fields back to back, each closed by a NUL, and
    // one pointer past the last field: a length is the distance to the next
    // field that is not NULL (the rule mysql_fetch_lengths itself applies).
    const int count = fieldCount();
    int next = column + 1;
    while (next < count && !slot.raw[next])
        ++next;
    return QByteArrayView(text, slot.raw[next] - text - 1);
}

QVariant Query::decode(const Slot &slot, int column) const
{
    // A row with an overlay is read from its values, so local edits hide the server text.
    if (slot.overlay)
        return slot.overlay->values[size_t(column)];
    const QByteArrayView text = rawField(slot, column);
    return decodeValue(m_fields[size_t(column)].type, text.data(), text.size());
}

QByteArrayView Query::serverText(int row, int column) const { return rawField(m_rows[size_t(row)], column); }

QVariant Query::value(int row, int column) const { return decode(m_rows[size_t(row)], column); }

QVariant Query::valueAsRead(int row, int column) const
{
    const Slot &slot = m_rows[size_t(row)];
    // For a changed row this is the value as read or as last applied, not the edited one.
    if (slot.overlay)
        return slot.overlay->original[size_t(column)];
    return decode(slot, column);
}

Query::Change Query::rowChange(int row) const
{
    const Overlay *overlay = m_rows[size_t(row)].overlay;
    return overlay ? overlay->change : Change::None;
}

// Creates a row's overlay on its first change, decoding every column once; m_overlays owns it, and
// the slot and m_pending only point to it until the next adopt.
Query::Overlay *Query::overlayOf(int row)
{
    Slot &slot = m_rows[size_t(row)];
    if (!slot.overlay) {
        auto overlay = std::make_unique<Overlay>();
        overlay->raw = slot.raw;
        overlay->values.reserve(m_fields.size());
        for (int c = 0; c < fieldCount(); ++c)
            overlay->values.push_back(decode(slot, c));
        overlay->original = overlay->values;
        slot.overlay = overlay.get();
        m_overlays.push_back(std::move(overlay));
    }
    return slot.overlay;
}

// newRowAtSameIndex forces the events when a different row now stands at the current index, as
// after an insert or a delete.
void Query::setCurrent(int row, bool newRowAtSameIndex)
{
    m_bof = m_eof = false;
    if (row == m_current && !newRowAtSameIndex)
        return;
    m_current = row;
    emit currentRowChanged(row);
    scrolled();
}

// Leaving a row posts a modified edit or insert and cancels an unmodified one, so a blank new row
// does not stay behind; a missing required value makes post throw, which stops the move.
void Query::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Query::moveTo(int row)
{
    checkOpen();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    row = std::clamp(row, 0, recordCount() - 1);
    // Already current: the flags are cleared without any event.
    if (row == m_current) {
        m_bof = m_eof = false;
        return;
    }
    // An unmodified new row is removed by checkBrowseMode, so targets after it move up: inserted
    // at 3, moveTo(5) lands on the row that was 5, now 4.
    const int insertedAt = m_state == State::Insert && !m_modified ? m_current : -1;
    checkBrowseMode();
    if (insertedAt >= 0 && row > insertedAt)
        --row;
    // Cancelling that new row may have emptied the list.
    if (m_rows.empty())
        return;
    setCurrent(std::clamp(row, 0, recordCount() - 1));
}

void Query::first()
{
    moveTo(0);
    // moveTo clears the flags, so they are set after it.
    m_bof = true;
    m_eof = m_rows.empty();
}

void Query::last()
{
    checkOpen();
    checkBrowseMode();
    // With a backward statement only the last page is read, which leaves a gap, rather than every
    // row.
    fetchLast();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Query::next()
{
    checkOpen();
    checkBrowseMode();
    // At the last row read from the top, a page from the top is read into the gap first.
    if (m_gapAt >= 0 && m_current + 1 == m_gapAt)
        fillGap(Fill::Forwards);
    if (m_current + 1 >= recordCount() && canFetchMore())
        fetchMore();
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    setCurrent(m_current + 1);
}

void Query::prior()
{
    checkOpen();
    checkBrowseMode();
    // At the first row read from the end, a page from the end is read into the gap first.
    if (m_gapAt >= 0 && m_current == m_gapAt)
        fillGap(Fill::Backwards);
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_current - 1);
}

bool Query::locate(const QString &fieldName, const QVariant &wanted)
{
    checkOpen();
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw Error(QStringLiteral("The query has no field %1").arg(fieldName));
    QVariant target;
    try {
        // The wanted value is converted to the field's type first, so that rows are compared as
        // typed values.
        target = coerceValue(m_fields[size_t(column)].type, wanted, fieldName);
    } catch (const Error &) {
        return false; // a text that is no value of the field's type matches no row
    }
    checkBrowseMode();
    // The first row in the list's order: the rows of the gap come before those read from the end.
    for (int row = 0;; ++row) {
        // Before the gap, or at the end of what has been read, every remaining row is read in one
        // go so the search follows list order; after fetchAll there is no gap, so it does not
        // repeat for it.
        if (row == m_gapAt || (row == recordCount() && canFetchMore()))
            fetchAll();
        if (row >= recordCount())
            return false;
        if (value(row, column) == target) {
            setCurrent(row);
            return true;
        }
    }
}

void Query::edit()
{
    checkOpen();
    // A row being edited or inserted is left as it is.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_rows.empty()) {
        append();
        return;
    }
    // The values are saved for cancel.
    m_editBackup = overlayOf(m_current)->values;
    m_modified = false;
    setState(State::Edit);
}

// A new row starts with null values and no server text; m_beforeInsertRow keeps the row to return
// to if the insert is cancelled.
void Query::addRow(int at)
{
    auto overlay = std::make_unique<Overlay>();
    overlay->values.resize(m_fields.size());
    overlay->original.resize(m_fields.size());
    m_rows.insert(m_rows.begin() + at, Slot{nullptr, overlay.get()});
    m_overlays.push_back(std::move(overlay));
    // A row inserted among the rows read from the top moves the gap down; one inserted at
    // the gap (before the first row from the end) goes with the rows from the end.
    if (at < m_gapAt)
        ++m_gapAt;
    m_beforeInsertRow = m_current;
    m_modified = false;
    emit rowInserted(at);
    setState(State::Insert);
    setCurrent(at, true);
}

void Query::append()
{
    checkOpen();
    checkBrowseMode();
    // With a gap, appending puts the row after the rows read from the end.
    addRow(recordCount());
}

void Query::insert()
{
    checkOpen();
    checkBrowseMode();
    // On an empty list the current index is -1, so the row goes at 0.
    addRow(std::max(m_current, 0));
}

void Query::setValue(int column, const QVariant &value)
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("The query is not in edit or insert state"));
    const FieldInfo &info = m_fields[size_t(column)];
    // The value is converted to the column's type before anything changes, so a rejected value
    // leaves the row and m_modified as they were.
    overlayOf(m_current)->values[size_t(column)] = coerceValue(info.type, value, info.name);
    m_modified = true;
    emit rowChanged(m_current);
    dataChanged(column);
}

void Query::post()
{
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Checks required columns, then queues the overlay: a new row as Inserted, an unchanged stored
    // row as Updated; a row already pending keeps its kind, so an edited pending insert is still
    // sent as an insert.
    Overlay *overlay = overlayOf(m_current);
    for (int c = 0; c < fieldCount(); ++c)
        if (m_fields[size_t(c)].required && overlay->values[size_t(c)].isNull())
            throw Error(QStringLiteral("The field %1 needs a value").arg(m_fields[size_t(c)].name));
    if (m_state == State::Insert) {
        overlay->change = Change::Inserted;
        m_pending.push_back(overlay);
    } else if (overlay->change == Change::None) {
        overlay->change = Change::Updated;
        m_pending.push_back(overlay);
    }
    m_modified = false;
    m_editBackup.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    dataChanged(-1);
}

void Query::cancel()
{
    // Edit restores the saved values but keeps any earlier pending change of the row; Insert
    // removes the new row and returns to the row current before it, clamped to the list.
    if (m_state == State::Edit) {
        overlayOf(m_current)->values = m_editBackup;
        m_editBackup.clear();
        m_modified = false;
        setState(State::Browse);
        emit rowChanged(m_current);
        dataChanged(-1);
    } else if (m_state == State::Insert) {
        const int at = m_current;
        // The removed row's overlay stays owned by m_overlays until the next adopt.
        m_rows.erase(m_rows.begin() + at);
        if (at < m_gapAt)
            --m_gapAt;
        m_modified = false;
        emit rowRemoved(at);
        setState(State::Browse);
        const int back = m_rows.empty() ? -1 : std::clamp(m_beforeInsertRow, 0, recordCount() - 1);
        if (back < 0) {
            m_current = -1;
            m_bof = m_eof = true;
            emit currentRowChanged(-1);
            dataChanged(-1);
        } else {
            setCurrent(back, true);
        }
    }
}

void Query::dropPending(Overlay *overlay)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), overlay), m_pending.end());
    overlay->change = Change::None;
}

void Query::remove()
{
    checkOpen();
    // Deleting the new row of an insert just cancels it; an open edit is cancelled before its row
    // is deleted, so unposted values are discarded.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.empty())
        throw Error(QStringLiteral("There is no row to delete"));
    const int at = m_current;
    Overlay *overlay = overlayOf(at);
    if (overlay->change == Change::Inserted) {
        dropPending(overlay); // never reached the server
    } else {
        // A pending update becomes the delete; its original values identify the row, since
        // bindChange binds those for deletes.
        if (overlay->change == Change::None)
            m_pending.push_back(overlay);
        overlay->change = Change::Deleted;
        // deletedAt and afterGap tell cancelUpdates where to put the row back.
        overlay->deletedAt = at;
        overlay->afterGap = m_gapAt >= 0 && at >= m_gapAt;
    }
    m_rows.erase(m_rows.begin() + at);
    if (at < m_gapAt)
        --m_gapAt;
    emit rowRemoved(at);
    if (m_rows.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
        emit currentRowChanged(-1);
        dataChanged(-1);
    } else {
        setCurrent(std::min(at, recordCount() - 1), true);
    }
}

// OLD_ plus a column name takes the column's value as read or last applied, a plain column name
// the new value, or the value as read for a delete, and any other name the query's parameter;
// :NAME and :OLD_ID in an update bind the edited name and the stored id.
QByteArray Query::bindChange(const SqlText &sql, const Overlay &row) const
{
    const QStringList &names = sql.names();
    const bool deleted = row.change == Change::Deleted;
    return sql.bind([&](int i) {
        const QString &name = names[i];
        if (name.startsWith(QLatin1String("OLD_"))) {
            const int column = fieldIndex(name.mid(4));
            if (column >= 0)
                return m_connection->literal(row.original[size_t(column)]);
        }
        const int column = fieldIndex(name);
        if (column >= 0)
            return m_connection->literal(deleted ? row.original[size_t(column)] : row.values[size_t(column)]);
        return m_connection->literal(m_params.value(name));
    });
}

// Posts an open edit, then sends pending changes in the order they were queued; each leaves
// m_pending only after the server accepts it, so on a failure that change and every later one stay
// pending with their values.
void Query::applyUpdates()
{
    checkOpen();
    checkBrowseMode();
    if (m_pending.empty())
        return;
    if (!m_connection)
        throw Error(QStringLiteral("The query has no connection"));
    while (!m_pending.empty()) {
        Overlay *row = m_pending.front();
        const SqlText &sql = row->change == Change::Updated ? m_update
            : row->change == Change::Inserted               ? m_insert
                                                            : m_delete;
        if (sql.isEmpty()) {
            const char *kind = row->change == Change::Updated ? "update" : row->change == Change::Inserted ? "insert" : "delete";
            throw Error(QStringLiteral("The query has no %1 statement").arg(QLatin1String(kind)));
        }
        // Binding escapes with the live session's character set.
        m_connection->session();
        m_connection->execBound(bindChange(sql, *row));
        if (row->change == Change::Inserted) {
            // An appended row gets the key the server gave it.
            const quint64 id = m_connection->lastInsertId();
            for (int c = 0; c < fieldCount(); ++c)
                if (id != 0 && m_fields[size_t(c)].autoIncrement && row->values[size_t(c)].isNull())
                    row->values[size_t(c)] = qlonglong(id);
        }
        // The applied values become the row's originals, which later OLD_ parameters and
        // cancelUpdates use.
        row->original = row->values;
        row->change = Change::None;
        m_pending.erase(m_pending.begin());
        // Deleted rows are no longer listed, so no row event follows for them.
        for (int r = 0; r < recordCount(); ++r)
            if (m_rows[size_t(r)].overlay == row)
                emit rowChanged(r);
    }
}

// Undoes pending changes from last to first, so each deleted row goes back at the index it had
// when deleted: with A, B, C, deleting B at 1 then A at 0, A returns to 0 and then B to 1.
void Query::cancelUpdates()
{
    checkOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    if (m_pending.empty())
        return;
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        Overlay *row = *it;
        if (row->change == Change::Inserted) {
            const auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](const Slot &s) { return s.overlay == row; });
            if (at - m_rows.begin() < m_gapAt)
                --m_gapAt;
            m_rows.erase(at);
        } else if (row->change == Change::Deleted) {
            // The index is clamped to the current list length.
            const int at = std::min(row->deletedAt, recordCount());
            // The saved raw pointers still refer to a kept result, since only adopt frees results
            // and adopt also clears m_pending.
            m_rows.insert(m_rows.begin() + at, Slot{row->raw, row});
            // A row of those read from the top returns before the gap.
            if (m_gapAt >= 0 && !row->afterGap)
                ++m_gapAt;
        }
        // Every kind of change gets its last stored values back; the overlay stays attached with
        // no change.
        row->values = row->original;
        row->change = Change::None;
    }
    m_pending.clear();
    m_current = m_rows.empty() ? -1 : std::clamp(m_current, 0, recordCount() - 1);
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit reset();
    emit currentRowChanged(m_current);
    dataChanged(-1);
}

} // namespace vtl::db
