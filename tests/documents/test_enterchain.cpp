#include "tests/documents/linesfixture.h"

#include "common/dialogs/tsearchform.h"
#include "common/widgets/dbgrid.h"
#include "common/seams/dialogrunner.h"
#include "documents/protocol/tmainform.h"
#include "documents/receipt/tmainform.h"
#include "documents/sales/tmainform.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace documents::test {
namespace {

/// Runs dialogs with their own exec(), as the programs do: a timer plays the user's part
/// once the dialog shows, so the window that opened it loses its activation for real.
class RealExec final : public vtl::DialogRunner
{
public:
    using Play = std::function<void(QDialog &)>;

    explicit RealExec(Play play) : m_play(std::move(play)), m_previous(vtl::DialogRunner::install(this)) {}
    ~RealExec() override { vtl::DialogRunner::install(m_previous); }

    int exec(QDialog &dialog) override
    {
        ++runs;
        QPointer<QDialog> shown(&dialog);
        auto *timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [this, shown, timer] {
            if (!shown || !shown->isVisible())
                return;
            timer->stop();
            m_play(*shown);
        });
        timer->start(10);
        const int result = dialog.exec();
        delete timer;
        return result;
    }

    int runs = 0;

private:
    Play m_play;
    vtl::DialogRunner *m_previous;
};

/// The pick list's choice of the row with id `kod`.
RealExec::Play pickRow(qint64 kod)
{
    return [kod](QDialog &dialog) {
        auto &search = static_cast<vtl::TSearchForm &>(dialog);
        EXPECT_TRUE(search.SQLQuery1.locate(QStringLiteral("kod"), kod)) << kod;
        search.ToolButton1->click();
    };
}

/// Keys arrive at the window, which hands them to its focused field, active or not.
void typeIntoWindow(QWidget &window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *field = window.focusWidget();
        ASSERT_TRUE(field) << "no field has the focus";
        if (c == u'\n')
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::keyClicks(field, QString(c));
    }
}

struct ChainCase
{
    const char *name;
    std::function<Start()> start;
    /// The counterparty the pick list chooses.
    qint64 counterparty;
    /// Typed after the pick, "\n" for Enter, from the field the chain reaches.
    const char *typed;
    /// The fields whose editing must have ended exactly once.
    QStringList endedOnce;
    /// The stored line, as a statement's first column, and its expected text.
    const char *storedSql;
    const char *stored;
    /// What the counterparty's name box shows afterwards.
    const char *counterpartyName;
};

void PrintTo(const ChainCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnterChain : public LinesTest, public ::testing::WithParamInterface<ChainCase>
{
};

// Enter on the empty counterparty opens the real pick list; the window is not active
// before, during or after it, so no focus event arrives. Each field the chain moves to has
// its text selected (typing replaces it), each field left ends its editing once (its
// look-up or calculator runs once), and what was typed is what is stored.
TEST_P(EnterChain, WhatIsTypedIsStoredAfterAPickOnAnInactiveWindow)
{
    const ChainCase &c = GetParam();
    // Stock of item 7 for the sale, received from counterparty 1.
    connectAs(clerk3)->exec(QStringLiteral("call vtl_del_new(7, 500, 1, 0, 1, 50, 1.5, '0000-00-00', '', '', 20, 0, "
                                           "curdate(), '0000-00-00', 0, 1, @result)"));
    std::unique_ptr<document::TMainForm> window = open(c.start(), clerk5);
    vtl::test::showWindow(*window);
    QWidget other;
    vtl::test::showWindow(other);
    ASSERT_FALSE(window->isActiveWindow());

    QMap<QString, int> ends;
    for (vtl::widgets::Edit *field : window->findChildren<vtl::widgets::Edit *>()) {
        QObject::connect(field, &vtl::widgets::Edit::editingDone, window.get(),
                         [&ends, field] { ++ends[field->objectName()]; });
    }
    RealExec dialogs(pickRow(c.counterparty));
    window->klient->setFocus(Qt::TabFocusReason);
    typeIntoWindow(*window, QStringLiteral("\n"));
    EXPECT_EQ(dialogs.runs, 1);
    // Whatever gave the window its activation back, the rest is typed while it has none.
    vtl::test::showWindow(other);
    ASSERT_FALSE(window->isActiveWindow());
    typeIntoWindow(*window, QString::fromUtf8(c.typed));

    EXPECT_EQ(value(QString::fromLatin1(c.storedSql)).toStdString(), c.stored);
    EXPECT_EQ(window->klname->text(), QString::fromUtf8(c.counterpartyName));
    for (const QString &field : c.endedOnce)
        EXPECT_EQ(ends.value(field), 1) << field.toStdString();
    // The window active again and the focus moved on from the field the line left it in
    // (a new editing there): no field left before ends its editing again.
    const QString last = window->focusWidget()->objectName();
    vtl::test::showWindow(*window);
    window->klient->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (const QString &field : c.endedOnce)
        if (field != last)
            EXPECT_EQ(ends.value(field), 1) << field.toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Documents, EnterChain,
    ::testing::Values(
        // Receipt keeps the focus in the counterparty after a pick; Enter moves on. The
        // purchase price, discount and overcharge give the discounted and sales prices.
        ChainCase{"receipt", receiptStart, 7, "\n7\n100\n0.90\n10\n\n50\n\n",
                  {QStringLiteral("kod"), QStringLiteral("kol"), QStringLiteral("cena_d"), QStringLiteral("to_pr"),
                   QStringLiteral("cena_p"), QStringLiteral("tn_pr")},
                  "select concat_ws(' ', id, quantity, price_pur, disc_per, price_dis, oc_per, price_sal) "
                  "from vtl_del_det d join vtl_del_mast m on m.num=d.num and m.typ=d.typ where m.id_cp=7",
                  "7 100.000 0.9000 10.000 0.8100 50.000 1.3500", "Seven Supplies"},
        // Sales looks the price up for the item (0.30); the price typed over it is stored.
        ChainCase{"sales", [] { return salesStart(0); }, 12, "7\n100\n1.50\n\n",
                  {QStringLiteral("klient"), QStringLiteral("kod"), QStringLiteral("kol"), QStringLiteral("cena_r")},
                  "select concat_ws(' ', id, quantity, price, disc_per) from vtl_sales_det where typ=0",
                  "7 100.000 1.5000 0.000", "Route 7 Logistics"},
        ChainCase{"protocol", protocolStart, 7, "Repair\nPump\n2\nh\n12.5\n",
                  {QStringLiteral("klient"), QStringLiteral("column1"), QStringLiteral("column2"),
                   QStringLiteral("column3"), QStringLiteral("column4")},
                  "select concat_ws(' ', column1, column2, column3, column4, price) from vtl_protocol_det",
                  "Repair Pump 2 h 12.5000", "Seven Supplies"}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadNumberCase
{
    const char *name;
    std::function<Start()> start;
    const char *field;
    const char *text;
    /// The caption the refusal names the field by.
    const char *caption;
};

void PrintTo(const BadNumberCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadNumbers : public LinesTest, public ::testing::WithParamInterface<BadNumberCase>
{
};

// A text that is no number (or date) in a New Item field is refused, naming the field, both
// when Enter ends its editing and when Add is pressed: nothing is stored, the text stays.
TEST_P(BadNumbers, RefusedNamingTheFieldNothingStored)
{
    const BadNumberCase &c = GetParam();
    std::unique_ptr<document::TMainForm> window = open(c.start(), clerk5);
    vtl::test::showWindow(*window);
    window->klient->setText(QStringLiteral("7"));
    if (auto *item = window->findChild<QLineEdit *>(QStringLiteral("kod")))
        item->setText(QStringLiteral("7"));
    auto *field = window->findChild<vtl::widgets::Edit *>(QString::fromLatin1(c.field));
    ASSERT_TRUE(field);
    vtl::test::focus(field);
    vtl::test::press(Qt::Key_A, Qt::ControlModifier);
    vtl::test::type(QString::fromUtf8(c.text) + u'\n');
    const QString refusal = QStringLiteral("\"%1\" is not a valid %2 for %3.")
                                .arg(QString::fromUtf8(c.text),
                                     QString::fromLatin1(c.field).startsWith(QLatin1String("srok")) ||
                                             QString::fromLatin1(c.field) == QLatin1String("dat_f")
                                         ? QStringLiteral("date")
                                         : QStringLiteral("number"),
                                     QString::fromUtf8(c.caption));
    EXPECT_EQ(messages.errors(), QStringList{refusal});
    EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Add, or protocol's Enter in the price, which adds the line there.
    if (QPushButton *add = window->findChild<QPushButton *>(QStringLiteral("Addbtn"))) {
        add->click();
    } else {
        vtl::test::focus(window->findChild<QWidget *>(QStringLiteral("cena_r")));
        vtl::test::press(Qt::Key_Return);
    }
    EXPECT_EQ(messages.errors().size(), 2);
    EXPECT_EQ(messages.errors().value(1), refusal);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
    for (const char *table : {"vtl_del_det", "vtl_sales_det", "vtl_protocol_det"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), QStringLiteral("0")) << table;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadNumbers,
    ::testing::Values(BadNumberCase{"receipt_quantity", receiptStart, "kol", "1a5", "Quantity"},
                      BadNumberCase{"receipt_purchase_price", receiptStart, "cena_d", "0.901.50", "Purchase Price"},
                      BadNumberCase{"receipt_discount", receiptStart, "to_pr", "10%", "Disc%"},
                      BadNumberCase{"receipt_expiry_date", receiptStart, "srok_god", "2026-13-01", "Exp.Date"},
                      BadNumberCase{"sales_quantity", [] { return salesStart(0); }, "kol", "1,5", "Quantity"},
                      BadNumberCase{"sales_price", [] { return salesStart(0); }, "cena_r", "0.901.50", "Price"},
                      BadNumberCase{"protocol_price", protocolStart, "cena_r", "12 lv", "Price"}),
    [](const auto &info) { return std::string(info.param.name); });

// A cell of the Summary grid the server refuses (a remark longer than its column) names its
// column and shows what is stored again; the header's next change is stored without it.
TEST_F(LinesTest, ARefusedSummaryCellNeverBlocksTheNextChange)
{
    const qint64 number = createSales(clerk5, 0);
    std::unique_ptr<document::TMainForm> window = openDocument(salesStart(0), clerk5, number);
    vtl::widgets::DBGrid *summary = window->DBGrid2;
    const auto header = [&] {
        return value(QStringLiteral("select concat(length(remark), '/', remark_vat) from vtl_sales_mast where num=:N "
                                    "and typ=0"),
                     {{QStringLiteral("N"), number}});
    };
    const QString before = header();
    vtl::test::editCell(summary, 0, summary->columnOfField(QStringLiteral("remark")), QString(1001, u'r'));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].startsWith(QLatin1String("Remark: the text is too long for this field.\n\n")))
        << messages.errors()[0].toStdString();
    EXPECT_EQ(header(), before);
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("remark")).value().toString().size(), before.section(u'/', 0, 0).toInt());

    vtl::test::editCell(summary, 0, summary->columnOfField(QStringLiteral("dds_remark")), QStringLiteral("Art. 113"));
    EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(header(), before.section(u'/', 0, 0) + QStringLiteral("/Art. 113"));
}

struct ScreenCase
{
    const char *name;
    std::function<Start()> start;
    const char *lang;
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class FirstSize : public LinesTest, public ::testing::WithParamInterface<ScreenCase>
{
};

// At its first size the window fits a 1280 x 800 screen (its frame and the panel of a
// desktop beside it), and every field and button shown lies wholly inside it.
TEST_P(FirstSize, FitsA1280By800Screen)
{
    const ScreenCase &c = GetParam();
    std::unique_ptr<document::TMainForm> window = open(c.start(), clerk5, QString::fromLatin1(c.lang));
    vtl::test::showWindow(*window);
    EXPECT_LE(window->width(), 1240);
    EXPECT_LE(window->height(), 740);
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisible() || control->isWindow() ||
            !(qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)))
            continue;
        // Not clipped by any box it sits in, nor by the window.
        for (QWidget *box = control->parentWidget(); box; box = box->isWindow() ? nullptr : box->parentWidget()) {
            const QRect placed(control->mapTo(box, QPoint(0, 0)), control->size());
            EXPECT_TRUE(box->rect().contains(placed))
                << control->objectName().toStdString() << " in " << box->objectName().toStdString();
        }
    }
    vtl::test::grabToPng(window.get(), QStringLiteral("firstsize_%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Documents, FirstSize,
                         ::testing::Values(ScreenCase{"receipt_en", receiptStart, "en"},
                                           ScreenCase{"receipt_bg", receiptStart, "bg"},
                                           ScreenCase{"sales_en", [] { return salesStart(0); }, "en"},
                                           ScreenCase{"sales_bg", [] { return salesStart(0); }, "bg"},
                                           ScreenCase{"protocol_en", protocolStart, "en"},
                                           ScreenCase{"protocol_bg", protocolStart, "bg"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace documents::test
