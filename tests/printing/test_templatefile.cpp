/*
 * Checks that report template text survives being read and written back, including the parts the
 * engine does not model. It checks that malformed text is refused with a TemplateError naming the
 * line and the problem. It also checks that truncated or randomly damaged text is either refused
 * or read and prepared without a crash or hang. fullTemplate feeds both the round trip and the
 * damage test, so an attribute added to it is covered by both.
 */
#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"
#include "tests/printing/enginefixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace printing::test {
namespace {

using namespace vtl::report;

// Uses every object kind and the style attributes asserted below, plus parts the engine does not
// model (the designer namespace, gutter, guides, keep, rotate, barcode) that must come back
// verbatim after saving.
const char *const fullTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Invoice" designer:grid="1" xmlns:designer="urn:designer">
  <page size="A4" orientation="landscape" left="15" top="10" right="10" bottom="10" gutter="3"/>
  <designer:guides><guide at="12.5"/></designer:guides>
  <band type="title" height="42" keep="together">
    <text x="0" y="0" w="185" h="9" font="DejaVu Serif" size="16" bold="1" align="center" rotate="0">INVOICE № [frDBDataSet1.nomer]</text>
    <text x="0" y="12" w="90" h="5" italic="1" underline="1" valign="bottom" wrap="1" frame="lb" framewidth="0.5" color="#102030" bg="#eeeeee">[frDBDataSet1.company_name] &amp; Co. &lt;1&gt;</text>
    <line x1="0" y1="40" x2="185" y2="40" width="0.3" color="#ff0000"/>
    <rect x="1" y="2" w="3" h="4" width="0" bg="#00ff00"/>
    <image x="100" y="0" w="20" h="10" field="frDBDataSet1.logo" keepaspect="0"/>
    <barcode x="0" y="20" w="40" h="10">123</barcode>
  </band>
  <band type="detail" height="6" dataset="frDBDataSet2">
    <text x="150" y="0" w="35" h="6" align="right">[frDBDataSet2.amount:0.00]</text>
  </band>
</report>
)";

// A template read and written keeps what the engine knows and what it does not: the
// saved text reads back as the same template, the unknown parts still in it.
TEST(TemplateFile, SavedTextReadsBackAsTheSameTemplateWithUnknownPartsKept)
{
    const ReportTemplate first = parseTemplate(QString::fromUtf8(fullTemplate));
    ASSERT_EQ(first.bands.size(), 2);
    EXPECT_EQ(first.name, QStringLiteral("Invoice"));
    EXPECT_TRUE(first.page.landscape);
    // A4 is 210 by 297 mm; landscape swaps the sides, so width is the longer one.
    EXPECT_DOUBLE_EQ(first.page.width, 297);
    EXPECT_DOUBLE_EQ(first.page.height, 210);
    // Index 1 is the second text of the title band; objects follow document order, so index 4 is
    // the image after text, text, line and rect.
    const ReportObject &styled = first.bands[0].objects[1];
    EXPECT_TRUE(styled.style.italic && styled.style.underline && styled.style.wrap);
    EXPECT_EQ(styled.style.valign, VAlign::Bottom);
    // frame="lb" sets only the left and bottom edges; top is checked to stay off.
    EXPECT_TRUE(styled.style.frame.left && styled.style.frame.bottom && !styled.style.frame.top);
    EXPECT_EQ(styled.style.background, QColor(0xee, 0xee, 0xee));
    // The &amp;, &lt; and &gt; entities must arrive decoded in the text.
    EXPECT_EQ(styled.text, QStringLiteral("[frDBDataSet1.company_name] & Co. <1>"));
    EXPECT_EQ(first.bands[0].objects[4].pictureField, QStringLiteral("frDBDataSet1.logo"));

    const QString saved = saveTemplate(first);
    for (const char *kept : {"designer:grid=\"1\"", "gutter=\"3\"", "<designer:guides>", "<guide at=\"12.5\"",
                             "keep=\"together\"", "rotate=\"0\"", "<barcode x=\"0\" y=\"20\" w=\"40\" h=\"10\">123</barcode>"})
        EXPECT_TRUE(saved.contains(QString::fromUtf8(kept))) << kept << "\n" << saved.toStdString();
    // Reading the saved text must give an equal template, and saving that again must give
    // identical text, so a second round changes nothing.
    EXPECT_EQ(parseTemplate(saved), first);
    EXPECT_EQ(saveTemplate(parseTemplate(saved)), saved);
}

// One refused input: the line the error must report, and a substring its problem must contain; an
// empty problem matches any message.
struct BadTemplate
{
    const char *name;
    const char *text;
    qint64 line;
    const char *problem;
};

// Makes gtest show a failing case by its name instead of its bytes.
void PrintTo(const BadTemplate &c, std::ostream *os)
{
    *os << c.name;
}

class TemplateErrors : public ::testing::TestWithParam<BadTemplate>
{
};

// A text that is no template is refused with the line it goes wrong on and the reason.
TEST_P(TemplateErrors, NameTheLineAndTheProblem)
{
    const BadTemplate &c = GetParam();
    try {
        parseTemplate(QString::fromUtf8(c.text));
        // Reaching here means the bad text was accepted, which fails the case.
        FAIL() << "parsed";
    } catch (const TemplateError &error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_TRUE(error.problem().contains(QString::fromUtf8(c.problem))) << error.what();
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("line %1").arg(c.line))) << error.what();
    }
}

// Each instance is named after its name field, so the names must stay unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        BadTemplate{"Empty", "", 1, "empty"},
        BadTemplate{"NotXml", "LazReport template\nversion 2", 1, ""},
        BadTemplate{"OtherRoot", "<?xml version=\"1.0\"?>\n<html/>", 2, "<html>"},
        BadTemplate{"Truncated", "<report>\n<band type=\"title\" height=\"5\">\n<text x=\"0\"", 3, ""},
        BadTemplate{"UnclosedBand", "<report>\n<band type=\"title\" height=\"5\">\n", 3, "ends before"},
        BadTemplate{"MismatchedTags", "<report>\n<band type=\"title\">\n</report>", 3, ""},
        BadTemplate{"HeightNotANumber", "<report>\n\n<band type=\"detail\" height=\"ten\"/></report>", 3, "\"ten\" is not a number"},
        BadTemplate{"NegativeWidth", "<report>\n<band type=\"detail\">\n<text x=\"0\" y=\"0\" w=\"-4\" h=\"5\"/></band></report>", 3, "negative"},
        BadTemplate{"UnknownBand", "<report>\n<band type=\"footnote\" height=\"5\"/></report>", 2, "not a band type"},
        BadTemplate{"BandWithoutType", "<report>\n<band height=\"5\"/></report>", 2, "without a type"},
        BadTemplate{"BadColour", "<report><band type=\"title\">\n<rect x=\"0\" y=\"0\" w=\"1\" h=\"1\" bg=\"ultraviolet\"/></band></report>", 2, "not a colour"},
        BadTemplate{"BadAlignment", "<report><band type=\"title\">\n<text x=\"0\" y=\"0\" w=\"1\" h=\"1\" align=\"justify\"/></band></report>", 2, "left, center or right"},
        BadTemplate{"CustomPageWithoutSize", "<report>\n<page size=\"Custom\" width=\"100\"/></report>", 2, "width and height"},
        BadTemplate{"UnknownPaper", "<report>\n<page size=\"A9\"/></report>", 2, "paper size"},
        BadTemplate{"MarginsFillThePage", "<report>\n<page size=\"A5\" left=\"100\" right=\"60\"/></report>", 2, "no room"},
        BadTemplate{"SecondRoot", "<report/>\n<report/>", 2, ""}),
    [](const ::testing::TestParamInfo<BadTemplate> &info) { return std::string(info.param.name); });

// Damaged template text (every truncation, random bytes changed) is either refused with a
// TemplateError or read and prepared; it never crashes or hangs either of them.
TEST_F(EngineTest, TruncatedAndDamagedTemplatesNeverCrashTheParserOrThePreparer)
{
    // Appends a comment holding bracketed expression text after the report element, so truncation
    // and damage also reach that kind of text.
    const QString text = QString::fromUtf8(fullTemplate) +
                         QStringLiteral("<!-- [SUM(frDBDataSet2.amount, page)] [PAGE#] [frDBDataSet2.\"na]me\"] -->");
    // Only TemplateError is tolerated; any other exception escapes and fails the test. A template
    // that reads must also prepare against thirty detail lines and give at least one page.
    auto attempt = [&](const QString &candidate) {
        try {
            const ReportTemplate t = parseTemplate(candidate);
            vtl::db::Query lines(&db());
            lines.setSql(QStringLiteral("select n, amount from t_lines where n <= 30"));
            lines.open();
            DataSets dataSets;
            dataSets.add(detailDataSetName, &lines);
            const PreparedReport prepared = prepareReport(t, dataSets);
            EXPECT_GE(prepared.pageCount(), 1);
        } catch (const TemplateError &) {
        }
    };
    // Steps of 3 cover lengths 0, 3, 6 and so on, short of the whole text; length 0 is the empty
    // text refused as "empty".
    for (qsizetype length = 0; length < text.size(); length += 3)
        attempt(text.left(length));
    // A fixed seed makes every run damage the same places, so a failure reproduces.
    QRandomGenerator random(20240305);
    const QString alphabet = QStringLiteral("<>/=\"[]:.#0123456789abcdefghijklmnopqrstuvwxyz -&;\n");
    for (int round = 0; round < 400; ++round) {
        QString damaged = text;
        // Changes per round cycle from 1 to 6: round 0 makes one, round 5 six, round 6 one again.
        for (int change = 0; change < 1 + round % 6; ++change)
            damaged[random.bounded(int(damaged.size()))] = alphabet[random.bounded(int(alphabet.size()))];
        attempt(damaged);
    }
}

} // namespace
} // namespace printing::test
