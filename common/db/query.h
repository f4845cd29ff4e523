#pragma once
#include "common/db/connection.h"
#include "common/db/field.h"
#include "common/db/sqltext.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

typedef struct st_mysql_res MYSQL_RES;

namespace vtl::db {

/// A key of a keyed list's order: the column the statement orders by, the result field
/// that holds its value, and the direction. A page is bounded by the values of the rows
/// read on either side through the parameters :AFTER_<FIELD> and :BEFORE_<FIELD>.
struct PageKey
{
    QString column;
    QString field;
    bool descending = false;
};

/// A list's select read a page at a time from either end along the keys of its order (a
/// unique order): `forward` gives the rows in the list's order, `backward` the same rows in
/// the reverse order; both take only the rows after the :AFTER_ keys and before the
/// :BEFORE_ keys where these are not NULL, so that with NULL either is the whole list.
struct KeyedSelect
{
    QString forward;
    QString backward;
    std::vector<PageKey> keys;
};

/// Both statements of a keyed list from one text: the select without its order, "{keys}"
/// standing among its where conditions for the conditions on the keys; the order by the
/// keys is added at the end. Throws Error when the text has no "{keys}" or there are no keys.
KeyedSelect keyedSelect(const QString &text, std::vector<PageKey> keys);

/// A scalar subquery that counts the rows of `select` up to the parameter :MOST: the server
/// stops reading there, so that telling whether fewer rows match has a bounded cost.
QString countUpToMost(const QString &select);

/// A dataset over one select statement with cached updates, the way every
/// window of the suite holds its data.
///
/// - Statements: setSql() (the select; setting it closes the query) and the
///   insert, update and delete statements that applyUpdates() runs per changed
///   row. Their :NAME parameters take the row's field of that name (any case);
///   :OLD_NAME takes the field's value as read; a name that is no field takes
///   the query's own parameter of that name; anything else is NULL. For a
///   deleted row every field parameter takes the value as read.
/// - Parameters of the select: setParam() / param(), case-insensitive; a
///   beforeOpen hook may set them. Missing ones are NULL.
/// - open() reads all rows at once and keeps the server's buffered rows; a
///   value is decoded when it is read, and an edited or appended row keeps its
///   typed values in an overlay. open() on an open query runs it afresh.
/// - Paging (setPaging): open() reads the first page only and fetchMore() the next, so
///   that a list shows its first screen without reading every row. A keyed select
///   (setKeyedSql) reads its pages along the keys of its order, after the last row
///   read; without keys the pages are read by offset. fetchLast() reads a keyed list's last
///   page backwards and keeps it as a tail after the rows read from the top: the rows
///   between (the gap, from gapRow() on) are read a page at a time from either side
///   (fillGap) as they are reached. next(), prior(), last(), locate() and refresh() read
///   the pages they need first.
/// - Rows are numbered from 0; recNo() is -1 while there is no row.
/// - Moving the cursor while editing posts the row when a value was set and
///   cancels it otherwise (so an appended row left untouched disappears).
/// - edit() on an empty query appends a row; post() in edit state always logs
///   an update, even when no value changed.
///
/// Hooks (std::function, run in the order added) are for the window's
/// handlers; signals are for models and views. Order on open: the signals
/// reset() and currentRowChanged(), then afterOpen, afterScroll (when there
/// are rows), dataChange(-1). On a cursor move: currentRowChanged(), then
/// afterScroll and dataChange(-1). A field's value set: rowChanged(row), then
/// dataChange(column).
class Query : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    /// The pending change of a row, waiting for applyUpdates().
    enum class Change { None, Updated, Inserted, Deleted };
    Q_ENUM(Change)

    using Hook = std::function<void(Query &)>;
    /// `column` is the field whose value changed, or -1 for a change of the
    /// whole row or data set (open, scroll, post, cancel, refresh).
    using DataChangeHook = std::function<void(Query &, int column)>;

    /// The sides of the gap a page is read from (fillGap).
    enum class Fill { Forwards, Backwards };

    explicit Query(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Query() override;

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }

    /// A plain select; a keyed select's keys go.
    void setSql(const QString &sql);
    /// A keyed list: `select.forward` is the select, read a page at a time along its keys
    /// from either end when paging is on.
    void setKeyedSql(const KeyedSelect &select);
    QString sql() const { return m_select.text(); }
    /// The keyed select as set; its backward text and keys are empty for a plain select.
    KeyedSelect keyedSql() const { return {m_select.text(), m_backward.text(), m_pageKeys}; }
    void setInsertSql(const QString &sql) { m_insert = SqlText(sql); }
    void setUpdateSql(const QString &sql) { m_update = SqlText(sql); }
    void setDeleteSql(const QString &sql) { m_delete = SqlText(sql); }
    QString insertSql() const { return m_insert.text(); }
    QString updateSql() const { return m_update.text(); }
    QString deleteSql() const { return m_delete.text(); }

    /// Parameter names of the select statement, upper case.
    QStringList paramNames() const { return m_select.names(); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    const Params &params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    /// Runs the select with its parameters and reads every row, or the first page. Throws Error.
    void open();
    /// Reads `pageRows` rows at a time from the next open on (0: every row at once): along
    /// the keys of a keyed select, by offset otherwise (then the statement's order must be
    /// unique); the statement gets no clause of its own but "limit" (and "offset").
    void setPaging(int pageRows);
    int pageRows() const { return m_pageRows; }
    /// Whether rows past the ones read may be there (paging only; never once the last page
    /// was read from the end).
    bool canFetchMore() const { return m_state != State::Inactive && m_more; }
    /// Reads the next page and adds its rows at the end (rowsFetched). Throws Error.
    void fetchMore();
    /// Reads the last page of a keyed list by its backward statement and adds it at the end,
    /// the rows between unread (a gap) unless the page meets the rows read; without keys it
    /// reads every row left (fetchAll). Throws Error.
    void fetchLast();
    /// Reads every row that is left (or is in the gap), in one statement. Throws Error.
    void fetchAll();
    /// The row number of the first row read from the end while rows before it are unread
    /// (the gap lies just before it); -1 when there is no gap.
    int gapRow() const { return m_state == State::Inactive ? -1 : m_gapAt; }
    /// Reads one page into the gap: the rows after the ones read from the top (Forwards),
    /// or the rows before the ones read from the end (Backwards). Either way they are
    /// inserted at gapRow() (rowsFetched; the rows from there on, the current row too, move
    /// down), and a page that comes back short closes the gap. Returns the rows read; 0
    /// without a gap. Throws Error and leaves the gap as it was.
    int fillGap(Fill from);
    /// Runs the statement as a direct statement (no rows kept); the query stays closed.
    void execSql();
    /// Drops rows and pending changes.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    /// Runs the select again with the current parameters (no beforeOpen or
    /// afterOpen hooks) and drops pending changes. With `keyField`, the cursor
    /// goes to the row whose key equals the current row's; otherwise it keeps
    /// its row number. On failure the rows stay as they were.
    void refresh(const QString &keyField = {});

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &fieldInfo(int column) const { return m_fields[size_t(column)]; }
    QString fieldName(int column) const { return m_fields[size_t(column)].name; }
    /// Index of the field named so (any case), -1 when there is none.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    /// Throws Error when there is no such field.
    Field field(const QString &name);
    Field field(int column) { return Field(this, column); }
    void setRequired(int column, bool required) { m_fields[size_t(column)].required = required; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    /// Moves to the first row whose field equals `value` (converted to the
    /// field's type; text compared exactly). False leaves the cursor.
    bool locate(const QString &field, const QVariant &value);

    /// Direct access for models, without moving the cursor or copying rows.
    QVariant value(int row, int column) const;
    QVariant valueAsRead(int row, int column) const;
    Change rowChange(int row) const;
    /// Whether the row still holds what the server sent (it was not edited or appended).
    bool hasServerText(int row) const { return !m_rows[size_t(row)].overlay; }
    /// A value of such a row as the server sent it (text protocol), undecoded: the bytes
    /// for writers of text that copy them (see printsItself); null data for SQL NULL.
    QByteArrayView serverText(int row, int column) const;

    State state() const { return m_state; }
    void edit();
    void append();
    /// Inserts a new row before the current one.
    void insert();
    void post();
    void cancel();
    /// Deletes the current row (its delete waits for applyUpdates()).
    void remove();
    /// True while editing and a value was set since edit(), append() or insert().
    bool isModified() const { return m_modified; }
    /// Sets a field of the current row (edit or insert state).
    void setValue(int column, const QVariant &value);

    /// Posts a row being edited, then runs the statement of every pending
    /// change in the order they were made. The first failure throws Error with
    /// the server's message; that change and the later ones stay pending with
    /// their typed values, the earlier ones are done.
    void applyUpdates();
    /// Drops every pending change: edited rows get their values back,
    /// appended rows go, deleted rows return.
    void cancelUpdates();
    int pendingCount() const { return int(m_pending.size()); }

    void addBeforeOpen(Hook hook) { m_beforeOpen.push_back(std::move(hook)); }
    void addAfterOpen(Hook hook) { m_afterOpen.push_back(std::move(hook)); }
    void addBeforeClose(Hook hook) { m_beforeClose.push_back(std::move(hook)); }
    void addAfterScroll(Hook hook) { m_afterScroll.push_back(std::move(hook)); }
    void addDataChange(DataChangeHook hook) { m_dataChange.push_back(std::move(hook)); }

signals:
    /// Everything may have changed: the query opened, closed or was refreshed,
    /// or cancelUpdates() restored rows. Fields and rows are to be read anew.
    void reset();
    /// Values of a shown row changed (a field set, post, cancel of an edit).
    void rowChanged(int row);
    /// A row was added at `row` (append, insert); rows from it on moved down.
    void rowInserted(int row);
    /// The row at `row` left the query (remove, cancel of an appended row).
    void rowRemoved(int row);
    /// Rows read from the server now stand at `first` to `last` (fetchMore, fetchLast and
    /// fetchAll at the end, fillGap in the middle); the rows from `first` on moved down.
    void rowsFetched(int first, int last);
    /// The cursor stands on `row` (-1: no row).
    void currentRowChanged(int row);
    void stateChanged(vtl::db::Query::State state);

private:
    struct Overlay;
    struct Slot
    {
        char **raw;       // the server's buffered row, null for appended rows
        Overlay *overlay; // typed values once a row is edited
    };
    struct Result;

    void fetch(const QByteArray &statement, std::unique_ptr<Result> &result, std::vector<FieldInfo> &fields,
               std::vector<Slot> &rows) const;
    QByteArray pageStatement(bool backwards, bool rest) const;
    std::vector<Slot> readPage(const QByteArray &statement);
    std::vector<Slot> pageAfter(bool rest);
    std::vector<Slot> pageBefore();
    std::vector<Slot> lastPage();
    bool isFull(const std::vector<Slot> &page) const;
    void takeKeys(Params &keys, const QString &prefix, const Slot &row) const;
    void readMore(bool rest);
    void startPages();
    void firstPageRead();
    void insertRows(int at, const std::vector<Slot> &rows);
    void adopt(std::unique_ptr<Result> result, std::vector<FieldInfo> fields, std::vector<Slot> rows);
    QByteArrayView rawField(const Slot &slot, int column) const;
    QVariant decode(const Slot &slot, int column) const;
    Overlay *overlayOf(int row);
    void checkOpen() const;
    void checkBrowseMode();
    void setState(State state);
    // `newRowAtSameIndex`: another row now stands at the index (append, remove).
    void setCurrent(int row, bool newRowAtSameIndex = false);
    void scrolled();
    void dataChanged(int column);
    void addRow(int at);
    void dropPending(Overlay *overlay);
    QByteArray bindChange(const SqlText &sql, const Overlay &row) const;
    void runHooks(const std::vector<Hook> &hooks);

    Connection *m_connection;
    SqlText m_select, m_backward, m_insert, m_update, m_delete;
    Params m_params;
    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Result>> m_results; // one a page read
    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    std::vector<Slot> m_rows;
    std::vector<std::unique_ptr<Overlay>> m_overlays;
    std::vector<Overlay *> m_pending;
    std::vector<QVariant> m_editBackup;
    quint64 m_generation = 0; // counts the results adopted, so hooks that reopen are seen
    int m_current = -1;
    int m_beforeInsertRow = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    std::vector<Hook> m_beforeOpen, m_afterOpen, m_beforeClose, m_afterScroll;
    std::vector<DataChangeHook> m_dataChange;
    int m_pageRows = 0;
    std::vector<PageKey> m_pageKeys;
    Params m_pageAfter;  // the keys of the last row read from the top, for the next page
    Params m_pageBefore; // the keys of the first row read from the end, NULL until then
    int m_fetched = 0;   // the server's rows read from the top, the offset of the next page
    bool m_more = false;
    int m_gapAt = -1;    // the first row read from the end while rows before it are unread
};

} // namespace vtl::db
