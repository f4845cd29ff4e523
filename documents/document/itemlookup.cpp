#include "documents/document/itemlookup.h"

#include "common/seams/guarded.h"
#include "common/widgets/buttonedit.h"
#include "common/widgets/enterchain.h"
#include "documents/document/enterkey.h"
#include "documents/document/firstmatch.h"
#include "documents/document/tmainform.h"

namespace document {

namespace {

const char *const byIdOrBarcode =
    "select id as kod, name from vtl_items where id>0 and name<>'' and (id=:ID or barcode=:T)%1 "
    "order by id=:ID desc limit 1";
const char *const byName = "select id as kod, name from vtl_items where id>0 and name<>'' and name like :LIKE%1 limit 1";
const char *const goodsOnlyCondition = " and isservice=0";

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
    return {.goodsOnly = wastage,
            // The items with a receipt line and their stock, from the figures the receipt lines
            // keep, where the text "name / stock" is kept too: a keystroke scans one table
            // instead of every batch ever, or of every item joined with its figures. The name
            // is tested first: it rules out nearly every row, so the id is turned into text
            // only for the few it leaves. The key on the text in its order (ties by id)
            // gives each page next to the last row shown without a sort, from either end;
            // named, because the server would rather sort every row by the primary key's range.
            .pickSql = vtl::db::keyedSelect(
                QStringLiteral("select id as kod, pick_name as name from vtl_item_stock force index (vtl_item_stock_pick) "
                               "where batches>0 and id>0 %1"
                               "and {keys} "
                               "having name like :NAME and kod like :KOD")
                    .arg(wastage ? QStringLiteral("and isservice=0 ") : QString()),
                {{QStringLiteral("pick_name"), QStringLiteral("name")}, {QStringLiteral("id"), QStringLiteral("kod")}})};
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
    if (search.pick(rules.pickSql)) {
        m_kod->setText(search.kod());
        m_sname->setText(search.name());
    }
    m_kod->setFocus();
}

} // namespace document
