/*
 * Checks the prepared-report file format. A report prepared from a template and two queries is
 * saved, loaded back and compared page by page, and both copies print the same PDF text. sample()
 * builds pages holding every kind of item, so the round trip covers rectangles, lines, pictures,
 * wrapped and cut texts, and frames. A second test writes damaged, truncated, foreign and
 * newer-format files. It checks that loadPreparedReport throws a runtime_error naming the file and
 * the problem, and that a missing file gets its own message.
 */
#include "printing/engine/painter.h"
#include "printing/engine/preparedfile.h"
#include "tests/printing/enginefixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using vtl::report::PreparedItem;
using vtl::report::PreparedReport;

// Gives each test its own temporary folder for the files it writes; the folder and its files are
// removed with the fixture.
class PreparedFile : public EngineTest
{
protected:
    // Pages holding every kind of item: a filled rectangle, a coloured line, a picture,
    // wrapped and cut texts with markup characters, Cyrillic and leading blanks, frames.
    static PreparedReport sample()
    {
        // An 8 x 4 picture that goes into a 30 x 20 mm box, base64-encoded as the text of the
        // template's <image>.
        const QString logo = QString::fromLatin1(pngPicture(QSize(8, 4), QColor(20, 60, 200)).toBase64());
        // A5 landscape with 10 mm margins leaves little room, so 45 detail lines of 8 mm spread
        // over at least three pages. The 12 mm box with sixteen W's must cut its text, and the 40
        // mm wrapped text must break into several lines.
        return prepare(reportText(QStringLiteral(R"(
          <band type="title" height="30">
            <rect x="0" y="0" w="80" h="20" width="0.4" color="#8795a3" bg="#eef2f6"/>
            <line x1="0" y1="25" x2="190" y2="25.5" width="0.5" color="#1f3a5a"/>
            <image x="150" y="0" w="30" h="20">%1</image>
            <text x="2" y="2" w="40" h="6" wrap="1" size="11" bold="1">Фактура № [frDBDataSet1.num] &lt;&amp;&gt; for   the clerk's desk</text>
            <text x="45" y="2" w="12" h="6" italic="1" valign="bottom">   WWWWWWWWWWWWWWWW</text>
          </band>
          <band type="detail" height="8">
            <text x="0" y="0" w="60" h="8" frame="lrb" framewidth="0.3">[frDBDataSet2.name]</text>
            <text x="60" y="0" w="30" h="8" frame="1" align="right" valign="center" bg="#dde4ec" color="#aa0000">[frDBDataSet2.amount:#,##0.00]</text>
          </band>
          <band type="pagefooter" height="6"><text x="0" y="0" w="190" h="6" align="center">Page [PAGE#] of [TOTALPAGES]</text></band>)")
                                      .arg(logo),
                                  QStringLiteral("<page size=\"A5\" orientation=\"landscape\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>")),
                       QStringLiteral("select num from t_head"),
                       QStringLiteral("select name, amount from t_lines where n <= 45 order by n"));
    }

    QString file(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// A saved report reads back as the same pages, item for item, and prints the same PDF
// text, without the template or a query.
TEST_F(PreparedFile, ASavedReportReadsBackAsTheSamePages)
{
    const PreparedReport report = sample();
    // These assertions make sure the sample really holds landscape pages and multi-line, cut and
    // picture items, so the round trip below exercises each of them.
    ASSERT_GE(report.pageCount(), 3);
    ASSERT_TRUE(report.landscape);
    const QList<PreparedItem> &first = report.pages.front().items;
    ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const PreparedItem &i) { return i.lines.size() > 1; }));
    ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const PreparedItem &i) { return i.clip; }));
    ASSERT_TRUE(std::any_of(first.begin(), first.end(), [](const PreparedItem &i) { return !i.picture.isNull(); }));

    vtl::report::savePreparedReport(report, file(QStringLiteral("report.vpr")));
    const PreparedReport loaded = vtl::report::loadPreparedReport(file(QStringLiteral("report.vpr")));
    expectSamePages(report, loaded);

    vtl::report::writePdf(report, file(QStringLiteral("prepared.pdf")));
    vtl::report::writePdf(loaded, file(QStringLiteral("loaded.pdf")));
    // The Cyrillic check shows that the field value and non-Latin text reached the PDF; the
    // equality that follows shows the loaded copy prints the same text.
    const QString printed = pdfText(file(QStringLiteral("prepared.pdf")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Фактура № 42"))) << printed.toStdString();
    EXPECT_EQ(pdfText(file(QStringLiteral("loaded.pdf"))), printed);
}

// A file that is damaged, cut short, of another kind or of a newer format is refused with
// a message that names it and says what is wrong; nothing half read is returned.
TEST_F(PreparedFile, ADamagedOrForeignFileIsRefusedNamingIt)
{
    // The text a good file would hold; the damaged cases below are edits of it.
    const QString good = vtl::report::preparedReportText(sample());
    QString badNumber = good;
    // The pattern is four characters long; replacing it with " y=\"ten" puts letters in front of
    // the first y value, so that value no longer parses as a number.
    badNumber.replace(badNumber.indexOf(QStringLiteral(" y=\"")), 4, QStringLiteral(" y=\"ten"));
    QString badPicture = good;
    // The picture's data is replaced with a short base64 text that is not a picture, while the
    // markup around it stays intact.
    badPicture.replace(QRegularExpression(QStringLiteral("(<image[^>]*>)[^<]+")), QStringLiteral("\\1AAAAAAAA"));
    const struct
    {
        const char *name;
        QByteArray content;
        const char *problem;
    } cases[] = {
        {"empty", QByteArray(), "the text ends before the prepared report does"},
        {"truncated", good.left(good.size() / 2).toUtf8(), "the text ends before the prepared report does"},
        {"a template", reportText(QStringLiteral("<band type=\"title\" height=\"5\"/>")).toUtf8(),
         "it starts with <report> instead of <preparedreport>"},
        {"a picture", pngPicture(QSize(3, 3), Qt::red), "line 1"},
        {"a damaged number", badNumber.toUtf8(), "is not a number for y of <"},
        {"a damaged picture", badPicture.toUtf8(), "the picture of an <image> is damaged"},
        {"a newer format", QString(good).replace(QStringLiteral("version=\"1\""), QStringLiteral("version=\"2\"")).toUtf8(),
         "written by a newer version"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name) + QStringLiteral(".vpr"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // Whatever the problem, every message must begin with the same prefix naming the file, and
        // nothing may be returned.
        try {
            vtl::report::loadPreparedReport(path);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("The file %1 is not a prepared report: ").arg(path))) << error.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.problem))) << error.what();
        }
    }
    // A missing file gets a different opening, "cannot be read", because there is no text to
    // judge.
    const QString missing = file(QStringLiteral("missing.vpr"));
    try {
        vtl::report::loadPreparedReport(missing);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("The file %1 cannot be read").arg(missing)))
            << error.what();
    }
}

} // namespace
} // namespace printing::test
