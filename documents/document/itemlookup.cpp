#include "documents/document/itemlookup.h"

#include "common/seams/guarded.h"
#include "common/widgets/buttonedit.h"
#include "common/widgets/dbgrid.h"
#include "common/widgets/enterchain.h"
#include "documents/document/enterkey.h"
#include "documents/document/firstmatch.h"
#include "documents/document/tmainform.h"

#include <algorithm>

namespace document {

namespace {

const char *const byIdOrBarcode =
    "select id as kod, name from vtl_items where id>0 and name<>'' and (id=:ID or barcode=:T)%1 "
    "order by id=:ID desc limit 1";
const char *const byName = "select id as kod, name from vtl_items where id>0 and name<>'' and name like :LIKE%1 limit 1";
const char *const goodsOnlyCondition = " and isservice=0";

// The items whose name holds the three pieces of the typed name (namePieces); the server
// starts from the rarest piece.
const char *const byPieces =
    "and id in (select vtl_g1.id from vtl_item_grams as vtl_g1 join vtl_item_grams as vtl_g2 on vtl_g2.id=vtl_g1.id "
    "join vtl_item_grams as vtl_g3 on vtl_g3.id=vtl_g1.id where vtl_g1.gram=:GRAM1 and vtl_g2.gram=:GRAM2 "
    "and vtl_g3.gram=:GRAM3) ";

// How many items hold the rarest of the pieces, counted up to :MOST.
QString rarestPieceCount()
{
    QStringList counts;
    for (const char *piece : {"GRAM1", "GRAM2", "GRAM3"})
        counts.append(vtl::db::countUpToMost(QStringLiteral("select 1 from vtl_item_grams where gram=:") +
                                             QLatin1String(piece)));
    return QStringLiteral("select least(") + counts.join(QStringLiteral(", ")) + u')';
}

// Up to this many items holding a piece, sorting them is faster than reading the list in its
// order until a page holds the ones that match.
constexpr int piecesMost = 20 * vtl::widgets::pageRows;

// Whether few items hold the typed name's pieces; binds the pieces then.
bool fewHold(vtl::db::Query &query, const QString &name)
{
    const std::optional<vtl::db::Params> pieces = document::namePieces(name);
    if (!pieces)
        return false;
    for (auto it = pieces->begin(); it != pieces->end(); ++it)
        query.setParam(it.key(), it.value());
    vtl::db::Params count = *pieces;
    count.insert(QStringLiteral("MOST"), piecesMost);
    static const QString statement = rarestPieceCount();
    return query.connection()->selectValue(statement, count).toInt() < piecesMost;
}

} // namespace

ItemLookup::Rules ItemLookup::Rules::receipt()
{
    // In the items' key order, as the table is read, a page next to the last id shown.
    return {.goodsOnly = true,
            .pickSql = vtl::db::keyedSelect(QStringLiteral("select id as kod,name as name from vtl_items where id>0 and isservice=0 "
                                                           "and {keys} "
                                                           "having kod like :KOD and name like :NAME"),
                                            {{QStringLiteral("id"), QStringLiteral("kod")}})};
}

ItemLookup::Rules ItemLookup::Rules::sales(bool wastage)
{
    // The items with a receipt line and their stock, from the figures the receipt lines
    // keep, where the text "name / stock" is kept too: a keystroke scans one table
    // instead of every batch ever, or of every item joined with its figures. The name
    // is tested first: it rules out nearly every row, so the id is turned into text
    // only for the few it leaves. The key on the text in its order (ties by id)
    // gives each page next to the last row shown without a sort, from either end;
    // named, because the server would rather sort every row by the primary key's range.
    // A typed name that few items hold is found through the pieces of the names instead
    // (%3): those few are then sorted.
    const QString select = QStringLiteral("select id as kod, pick_name as name from vtl_item_stock%2 "
                                          "where batches>0 and id>0 %1%3"
                                          "and {keys} "
                                          "having name like :NAME and kod like :KOD");
    const QString goods = wastage ? QStringLiteral("and isservice=0 ") : QString();
    const auto keyed = [](const QString &text) {
        return vtl::db::keyedSelect(text, {{QStringLiteral("pick_name"), QStringLiteral("name")},
                                           {QStringLiteral("id"), QStringLiteral("kod")}});
    };
    const vtl::db::KeyedSelect ordered = keyed(select.arg(goods, QStringLiteral(" force index (vtl_item_stock_pick)"), QString()));
    const vtl::db::KeyedSelect pieces = keyed(select.arg(goods, QString(), QString::fromLatin1(byPieces)));
    return {.goodsOnly = wastage,
            .pickSql = ordered,
            .piecesSql = pieces,
            .prepare = [ordered, pieces](vtl::db::Query &query, const QString &, const QString &name) {
                query.setKeyedSql(fewHold(query, name) ? pieces : ordered);
            }};
}

std::optional<vtl::db::Params> namePieces(const QString &typed)
{
    // The pick text is the name, " / " and the stock ("na" for a service). A text without
    // wildcards, escapes and characters that may match "/" lies, where it matches, within
    // the name and the blank after it, or within the blank and the stock after "/"; a
    // letter that no stock holds (any Latin letter but a and n, any Cyrillic one) rules out
    // the latter. Then every three characters of it in a row are a piece of the name.
    const auto plain = [](QChar c) {
        return (c.unicode() >= 0x20 && c.unicode() < 0x7f && !QStringLiteral("/%_\\").contains(c)) || c.isLetter();
    };
    const auto beyondStock = [](QChar c) {
        const char16_t u = c.unicode();
        return (c.isLetter() && u < 0x80 && !QStringLiteral("aAnN").contains(c)) || (c.isLetter() && u >= 0x400 && u < 0x500);
    };
    if (typed.size() < 3 || !std::all_of(typed.begin(), typed.end(), plain) ||
        std::none_of(typed.begin(), typed.end(), beyondStock))
        return std::nullopt;
    return vtl::db::Params{{QStringLiteral("GRAM1"), typed.left(3)},
                           {QStringLiteral("GRAM2"), typed.mid((typed.size() - 3) / 2, 3)},
                           {QStringLiteral("GRAM3"), typed.right(3)}};
}

ItemLookup::ItemLookup(TMainForm &window, vtl::widgets::ButtonEdit *kod, QLineEdit *sname, QWidget *quantity,
                       Rules rules)
    : QObject(&window)
    , rules(std::move(rules))
    , m_window(window)
    , m_kod(kod)
    , m_sname(sname)
    , m_quantity(quantity)
    , m_end(new EditingEnd(kod, [this] { kodEditingDone(); }))
{
    connect(kod, &vtl::widgets::Edit::editingDone, this, [this] { vtl::guarded(&m_window, [this] { m_end->finish(); }); });
    // A name left beside an empty id would also filter the pick list that Enter opens.
    connect(kod, &QLineEdit::textChanged, sname, [sname](const QString &text) {
        if (text.isEmpty())
            sname->clear();
    });
    connect(kod, &vtl::widgets::ButtonEdit::buttonClicked, this,
            [this] { vtl::guarded(&m_window, [this] { kodButtonClick(); }); });
    vtl::widgets::onEnter(kod, [this] { vtl::guarded(&m_window, [this] { kodKeyPress(); }); });
}

// An exact id or barcode wins over a name that merely contains the text, so that typing
// an id never brings another item whose name holds those digits.
void ItemLookup::kodEditingDone()
{
    const QString text = m_kod->text();
    if (text.isEmpty())
        return;
    const QString goods = rules.goodsOnly ? QString::fromLatin1(goodsOnlyCondition) : QString();
    const std::optional<Match> found =
        firstMatch(m_window.SQLQuery3, {QString::fromLatin1(byIdOrBarcode).arg(goods), QString::fromLatin1(byName).arg(goods)},
                   lookupParams(text));
    m_kod->setText(found ? found->kod : QString());
    m_sname->setText(found ? found->name : QString());
    if (found && rules.found)
        rules.found();
}

// As in the counterparty field, Enter ends the editing of a typed text first.
void ItemLookup::kodKeyPress()
{
    if (m_kod->text().isEmpty())
        kodButtonClick();
    else
        m_end->finish();
    if (!m_kod->text().isEmpty() && m_quantity)
        vtl::widgets::moveFocus(m_kod, m_quantity);
}

void ItemLookup::kodButtonClick()
{
    vtl::TSearchForm &search = *m_window.SearchForm;
    search.name_ed->setText(m_sname->text());
    if (search.pick(rules.pickSql, rules.prepare)) {
        m_kod->setText(search.kod());
        m_sname->setText(search.name());
    }
    m_kod->setFocus();
}

} // namespace document
