#include "tests/documents/linesfixture.h"

#include "common/widgets/dbgrid.h"
#include "documents/protocol/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>

namespace documents::test {
namespace {

using vtl::test::press;
using vtl::test::showWindow;
using vtl::test::type;

/// Protocol lines typed into the New record box, under the captions of Column Names.
class ProtocolLines : public LinesTest
{
protected:
    protocol::TMainForm &open(const QStringList &extra = {})
    {
        QStringList arguments = startArguments(protocolStart(), clerk5);
        arguments << extra;
        m_window = DocumentTest::open(QStringLiteral("protocol"), arguments);
        showWindow(*m_window);
        return static_cast<protocol::TMainForm &>(*m_window);
    }

    static QString titles(protocol::TMainForm &window)
    {
        QStringList titles;
        for (int column = 1; column <= 4; ++column)
            titles << window.DBGrid1->model()->headerData(column, Qt::Horizontal).toString();
        return titles.join(u'|');
    }

    static QString header(const QString &number)
    {
        return value(QStringLiteral("select concat_ws('|', id_cp, column1, column2, column3, column4, total) "
                                    "from vtl_protocol_mast where num=:N and typ=0"),
                     {{QStringLiteral("N"), number}});
    }

    std::unique_ptr<document::TMainForm> m_window;
};

// The first protocol ever: four empty captions and untitled columns. Typing a caption
// retitles its column at once; finishing the first caption before the protocol has a
// line changes nothing. Then a whole protocol with the keyboard: the customer, captions
// and texts holding quotes and backslashes, Enter along every field; the texts and
// captions are stored unchanged and the lines are listed in the order they were added.
TEST_F(ProtocolLines, KeyboardOnlyProtocol)
{
    protocol::TMainForm &window = open();
    for (QLineEdit *caption : {window.ui.col1, window.ui.col2, window.ui.col3, window.ui.col4})
        EXPECT_TRUE(caption->text().isEmpty());
    EXPECT_EQ(titles(window), QStringLiteral("|||"));

    const QString quoted = QStringLiteral("Job \"A\" \\ 'B'");
    vtl::test::typeInto(window.ui.col1, quoted);
    EXPECT_EQ(titles(window), quoted + QStringLiteral("|||"));
    type(QStringLiteral("\nPlace\nHours\nC:\\notes\n"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.column1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_protocol_mast")), QStringLiteral("0"));

    vtl::test::typeInto(window.ui.klient, QStringLiteral("Vitosha\n"));
    vtl::test::focus(window.dat);
    EXPECT_EQ(window.ui.klient->text(), QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.ui.klient);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.ui.column1);

    type(QStringLiteral("Fitting \"x\"\nSite \\1\n4\n'n'\n"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.cena_r);
    type(QStringLiteral("120.5\n"));
    const QString number = window.nomer->text();
    EXPECT_EQ(number, QStringLiteral("1"));
    EXPECT_EQ(header(number), QStringLiteral("12|") + quoted + QStringLiteral("|Place|Hours|C:\\notes|120.50"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', column1, column2, column3, column4, price) from vtl_protocol_det")),
              QStringLiteral("Fitting \"x\"|Site \\1|4|'n'|120.5000"));
    EXPECT_TRUE(window.ui.column1->text().isEmpty());
    EXPECT_EQ(window.ui.cena_r->text(), QStringLiteral("0.00"));
    EXPECT_EQ(QApplication::focusWidget(), window.ui.column1);

    type(QStringLiteral("Second\n\n\n\n\n"));
    type(QStringLiteral("Third\n\n\n\n\n"));
    ASSERT_EQ(window.SQLQuery1.recordCount(), 3);
    QStringList order;
    for (int row = 0; row < 3; ++row)
        order << window.SQLQuery1.value(row, window.SQLQuery1.fieldIndex(QStringLiteral("column1"))).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("Fitting \"x\""), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Finishing the first caption stores all four in the header of the protocol shown; a new
// protocol proposes the captions of the newest one; opening another protocol keeps them.
TEST_F(ProtocolLines, CaptionsStoredAndProposed)
{
    const qint64 number = createProtocol(clerk5);
    protocol::TMainForm &window = open();
    EXPECT_EQ(window.ui.col1->text(), QStringLiteral("Work"));
    EXPECT_EQ(titles(window), QStringLiteral("Work|Place|Hours|Note"));
    window.nomer->setText(QString::number(number));
    window.ui.col4->setText(QStringLiteral("Remarks"));
    vtl::test::typeInto(window.ui.col1, QStringLiteral(" done\n"));
    EXPECT_EQ(header(QString::number(number)), QStringLiteral("1|Work done|Place|Hours|Remarks|120.00"));

    window.add->trigger();
    EXPECT_EQ(window.ui.col1->text(), QStringLiteral("Work done"));
    EXPECT_EQ(window.ui.col4->text(), QStringLiteral("Remarks"));
}

// Enter in the price without a customer stores nothing; lines are edited and deleted in
// the grid; a printed protocol opened by a clerk keeps its captions.
TEST_F(ProtocolLines, EditingDeletingAndTheReadOnlyProtocol)
{
    const qint64 number = createProtocol(clerk5);
    protocol::TMainForm &window = open();
    vtl::test::typeInto(window.ui.column1, QStringLiteral("Lonely"));
    vtl::test::typeInto(window.ui.cena_r, QStringLiteral("5\n"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_protocol_det")), QStringLiteral("1"));

    window.nomer->setText(QString::number(number));
    ASSERT_EQ(window.SQLQuery1.recordCount(), 1);
    vtl::test::clickCell(window.DBGrid1, 0, window.DBGrid1->columnOfField(QStringLiteral("column2")));
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Site \"2\"\n"));
    vtl::test::clickCell(window.DBGrid1, 0, window.DBGrid1->columnOfField(QStringLiteral("cena_r")));
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("80\n"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', column2, price) from vtl_protocol_det")),
              QStringLiteral("Site \"2\"|80.0000"));
    EXPECT_EQ(header(QString::number(number)).section(u'|', -1), QStringLiteral("80.00"));

    messages.answer(vtl::Answer::Yes);
    window.ui.del->trigger();
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_protocol_det")), QStringLiteral("0"));

    const qint64 printed = createProtocol(clerk5);
    db().exec(QStringLiteral("update vtl_protocol_mast set tim='09:00:00' where num=:N"), {{QStringLiteral("N"), printed}});
    window.nomer->setText(QString::number(printed));
    EXPECT_FALSE(window.ui.GroupBox2->isVisible());
    vtl::test::typeInto(window.ui.col1, QStringLiteral("X\n"));
    EXPECT_EQ(header(QString::number(printed)).section(u'|', 1, 1), QStringLiteral("Work"));
}

} // namespace
} // namespace documents::test
