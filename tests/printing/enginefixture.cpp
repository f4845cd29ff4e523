/*
 * Gives the report engine tests one shared database and helpers for prepared reports.
 * SetUpTestSuite fills an empty test database once per binary with one head row and 200 numbered
 * lines. prepare runs the master and detail statements on that database and hands both queries to
 * the preparer together with the parsed template. The free helpers read texts out of a prepared
 * page, build template text, compare two prepared reports item by item, make PNG bytes and read
 * the text of a PDF through pdftotext.
 */
#include "tests/printing/enginefixture.h"

#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>

namespace printing::test {

namespace {

// TearDownTestSuite leaves this alone, so it outlives each suite and every EngineTest suite of the
// binary shares one set of tables.
std::unique_ptr<vtl::test::TestDatabase> database;

} // namespace

void EngineTest::SetUpTestSuite()
{
    // Later suites find the tables already made and return here, so the create statements run only
    // once.
    if (database)
        return;
    database = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Empty);
    vtl::db::Connection &c = database->connection();
    c.exec(QStringLiteral("create table t_head (num int, title varchar(100), total decimal(15,2), dat date)"));
    c.exec(QStringLiteral("insert into t_head values (42, 'Head of the report', 6312.50, '2024-03-05')"));
    c.exec(QStringLiteral("create table t_lines (n int primary key, name varchar(200), amount decimal(15,2), "
                          "qty decimal(12,3), d date)"));
    c.exec(QStringLiteral("insert into t_lines select seq, concat('Item ', seq), seq * 1.25, seq / 10, "
                          "'2024-01-01' + interval seq day from seq_1_to_200"));
}

void EngineTest::TearDownTestSuite()
{
}

vtl::db::Connection &EngineTest::db()
{
    return database->connection();
}

vtl::report::PreparedReport EngineTest::prepare(const QString &templateText, const QString &masterSql,
                                                const QString &detailSql)
{
    // Both queries live only for this call while the data sets hold their addresses, so the report
    // has to be prepared here, before they go out of scope.
    vtl::db::Query master(&db()), detail(&db());
    if (!masterSql.isEmpty()) {
        master.setSql(masterSql);
        master.open();
    }
    if (!detailSql.isEmpty()) {
        detail.setSql(detailSql);
        detail.open();
    }
    vtl::report::DataSets dataSets;
    // Both names always get a query, a closed one when its statement is empty, so a template that
    // names either data set finds it.
    dataSets.add(vtl::report::masterDataSetName, &master);
    dataSets.add(vtl::report::detailDataSetName, &detail);
    return vtl::report::prepareReport(vtl::report::parseTemplate(templateText), dataSets);
}

QStringList texts(const vtl::report::PreparedPage &page)
{
    QStringList result;
    for (const vtl::report::PreparedItem &item : page.items) {
        if (item.kind == vtl::report::ReportObject::Kind::Text)
            result.append(item.text());
    }
    return result;
}

QString textStartingWith(const vtl::report::PreparedPage &page, const QString &prefix)
{
    for (const QString &text : texts(page)) {
        if (text.startsWith(prefix))
            return text;
    }
    return {};
}

QString reportText(const QString &bands, const QString &page)
{
    return QStringLiteral("<report version=\"1\" name=\"Test\">%1%2</report>").arg(page, bands);
}

void expectSamePages(const vtl::report::PreparedReport &expected, const vtl::report::PreparedReport &actual)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.paperSize, expected.paperSize);
    EXPECT_EQ(actual.landscape, expected.landscape);
    // ASSERT stops the comparison at the first differing page or item count, before the loops
    // index past the end of the shorter list.
    ASSERT_EQ(actual.pageCount(), expected.pageCount());
    for (int p = 0; p < expected.pageCount(); ++p) {
        const auto &want = expected.pages[p].items;
        const auto &got = actual.pages[p].items;
        ASSERT_EQ(got.size(), want.size()) << "page " << p + 1;
        for (qsizetype i = 0; i < want.size(); ++i) {
            const vtl::report::PreparedItem &a = want[i], &b = got[i];
            const std::string where = "page " + std::to_string(p + 1) + ", item " + std::to_string(i) + " "
                                      + a.text().toStdString();
            EXPECT_EQ(b.kind, a.kind) << where;
            EXPECT_EQ(b.rect, a.rect) << where;
            EXPECT_EQ(b.text(), a.text()) << where;
            EXPECT_EQ(b.style, a.style) << where;
            EXPECT_EQ(b.clip, a.clip) << where;
            // Line ends are compared only for line items; every other field is compared for every
            // kind.
            if (a.kind == vtl::report::ReportObject::Kind::Line)
                EXPECT_EQ(b.line, a.line) << where;
            EXPECT_EQ(b.lineWidth, a.lineWidth) << where;
            EXPECT_EQ(b.lineColor, a.lineColor) << where;
            EXPECT_EQ(b.fill, a.fill) << where;
            EXPECT_EQ(b.keepAspect, a.keepAspect) << where;
            // Both pictures are converted to one format, so two images with the same pixels but
            // different formats still match.
            EXPECT_EQ(b.picture.convertToFormat(QImage::Format_ARGB32), a.picture.convertToFormat(QImage::Format_ARGB32))
                << where;
        }
    }
}

QByteArray pngPicture(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a failure or a run of more than 30 seconds, a message replaces the text, so the test that
    // compares it fails and shows pdftotext's error output.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(pdftotext.readAllStandardError());
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The ligature characters U+FB01 and U+FB02 become the letters fi and fl, so tests can search
    // for plain words.
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    return text;
}

} // namespace printing::test
