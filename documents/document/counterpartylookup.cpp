/*
 * Drives the counterparty id field of a document window. A typed text is looked up in vtl_cp when
 * its editing ends, and Enter either runs that look-up or, on an empty field, opens the search
 * form, as the side button does. Rules chooses which SQL statements match a text, which labels the
 * search list shows and whether a pick made from an empty field moves on. Every handler runs
 * inside vtl::guarded with the window, and editing ends go through an EditingEnd that calls
 * klientEditingDone().
 */
#include "documents/document/counterpartylookup.h"

#include "common/seams/guarded.h"
#include "common/widgets/buttonedit.h"
#include "common/widgets/enterchain.h"
#include "documents/document/enterkey.h"
#include "documents/document/firstmatch.h"
#include "documents/document/rules.h"
#include "documents/document/tmainform.h"

#include <QLabel>

namespace document {

namespace {

// The id match sorts first, so an id that equals another row's barcode still finds its own row.
const char *const byIdOrBarcode =
    "select id as kod, name from vtl_cp where id>0 and name<>'' and (id=:ID or barcode=:T) "
    "order by id=:ID desc limit 1";
// With no order by, which of several matching rows comes back is up to the database.
const char *const byNameOrAddress =
    "select id as kod, name from vtl_cp where id>0 and name<>'' and (name like :LIKE or adr_del like :LIKE) limit 1";
// A blank barcode never matches, and an id match sorts before a barcode match, which sorts before
// a match on the registration number alone.
const char *const byIdBarcodeOrRegistration =
    "select id as kod, name from vtl_cp where id>0 and name<>'' "
    "and (id=:ID or (barcode=:T and trim(barcode)<>'') or reg_n=:T) order by id=:ID desc, barcode=:T desc limit 1";

bool isBulgarian(const QString &lang)
{
    return lang == QLatin1String("bg");
}

} // namespace

CounterpartyLookup::Rules CounterpartyLookup::Rules::receipt()
{
    // The labels are English in every language, and movesOnAfterPick is false, so a pick made by
    // Enter from an empty field leaves the focus here.
    return {.match = Match::NameOrAddress,
            .companyLabel = QStringLiteral("Company Id: "),
            .addressLabel = QStringLiteral("Address: "),
            .movesOnAfterPick = false};
}

CounterpartyLookup::Rules CounterpartyLookup::Rules::sales(const QString &lang)
{
    return {.match = Match::Registration,
            .companyLabel = isBulgarian(lang) ? QStringLiteral("ЕИК: ") : QStringLiteral("Company ID: "),
            .addressLabel = isBulgarian(lang) ? QStringLiteral("АДРЕС: ") : QStringLiteral("Address: ")};
}

CounterpartyLookup::Rules CounterpartyLookup::Rules::protocol(const QString &lang)
{
    // idFilter is the column that pickSql's having clause compares with :KOD.
    return {.match = Match::NameOrAddress,
            .companyLabel = isBulgarian(lang) ? QStringLiteral("ЕИК: ") : QStringLiteral("Company ID: "),
            .addressLabel = isBulgarian(lang) ? QStringLiteral("АДРЕС НА ДОСТАВКА: ") : QStringLiteral("Address del: "),
            .idFilter = QStringLiteral("id")};
}

CounterpartyLookup::CounterpartyLookup(TMainForm &window, vtl::widgets::ButtonEdit *klient, QLabel *klname,
                                       QWidget *next, Rules rules)
    : QObject(&window)
    , rules(std::move(rules))
    , m_window(window)
    , m_klient(klient)
    , m_klname(klname)
    , m_next(next)
    , m_end(new EditingEnd(klient, [this] { klientEditingDone(); }))
{
    connect(klient, &vtl::widgets::Edit::editingDone, this, [this] { vtl::guarded(&m_window, [this] { m_end->finish(); }); });
    connect(klient, &vtl::widgets::ButtonEdit::buttonClicked, this,
            [this] { vtl::guarded(&m_window, [this] { klientButtonClick(); }); });
    // Enter is taken by a filter, so Edit's own Enter handling does not fire editingDone() as
    // well.
    vtl::widgets::onEnter(klient, [this] { vtl::guarded(&m_window, [this] { klientKeyPress(); }); });
}

// An exact id or barcode wins over a name that merely contains the text, so that typing
// an id never brings another counterparty whose name holds those digits.
void CounterpartyLookup::klientEditingDone()
{
    const QString text = m_klient->text();
    if (text.isEmpty())
        return;
    // NameOrAddress rules try the id or barcode statement before the name or address one.
    const QStringList statements = rules.match == Rules::Match::NameOrAddress
                                       ? QStringList{QString::fromLatin1(byIdOrBarcode), QString::fromLatin1(byNameOrAddress)}
                                       : QStringList{QString::fromLatin1(byIdBarcodeOrRegistration)};
    const std::optional<Match> found = firstMatch(m_window.SQLQuery3, statements, lookupParams(text));
    // No match empties both the id and the shown name.
    m_klient->setText(found ? found->kod : QString());
    m_klname->setText(found ? found->name : QString());
}

// Enter ends the editing of a typed text before anything else: its look-up puts the id
// found into the field, or empties it and the focus stays for another try.
void CounterpartyLookup::klientKeyPress()
{
    // Read before either action, since both may change the text: an empty field that gets a pick
    // moves on only when the rules allow it.
    const bool empty = m_klient->text().isEmpty();
    if (empty)
        klientButtonClick();
    else
        m_end->finish();
    // The focus moves on only when the field now holds a whole number and a next widget was given.
    if ((!empty || rules.movesOnAfterPick) && wholeNumber(m_klient->text()) && m_next)
        vtl::widgets::moveFocus(m_klient, m_next);
}

void CounterpartyLookup::klientButtonClick()
{
    vtl::TSearchForm &search = *m_window.SearchForm;
    // The search's name box starts from the name shown now.
    search.name_ed->setText(m_klname->text());
    const bool chosen = search.pick(pickSql(m_window.MySQL51, rules));
    if (chosen) {
        m_klient->setText(search.kod());
        m_klname->setText(search.name());
    }
    // The focus returns here whether or not a row was chosen.
    m_klient->setFocus();
}

// Both labels are quoted through the connection's literal() before they go into the statement,
// while idFilter goes in as given.
vtl::db::KeyedSelect CounterpartyLookup::pickSql(const vtl::db::Connection &connection, const Rules &rules)
{
    // In the key order, as the table is read, a page next to the last id shown.
    return vtl::db::keyedSelect(
        QStringLiteral("select id as kod, concat(trim(name), '      ', %1, trim(reg_n), '      ', %2, trim(adr_del)) "
                       "as name from vtl_cp where id>0 and {keys} "
                       "having %3 like :KOD and name like :NAME")
            .arg(QString::fromUtf8(connection.literal(rules.companyLabel)),
                 QString::fromUtf8(connection.literal(rules.addressLabel)), rules.idFilter),
        {{QStringLiteral("id"), QStringLiteral("kod")}});
}

} // namespace document
