/*
 * Feeds crafted prepared reports, templates and oversized files to the report engine and checks
 * that each is either refused with a message naming the limit it passes or read within bounds of
 * memory and time. Each crafted case runs in a re-executed child through inChild and runBounded.
 * These cap the address space and the running time and turn the string from outcome into the exit
 * code, so a crash or hang fails one case only. The crafted text is built inside the child. Two
 * export tests check that a dense page's HTML grows with its texts and that markup in names, fonts
 * and texts runs nothing in headless Chromium.
 */
#include "printing/engine/htmlexport.h"
#include "printing/engine/preparedfile.h"
#include "printing/engine/templatefile.h"
#include "tests/printing/enginefixture.h"
#include "tests/support/headlessbrowser.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace printing::test {
namespace {

using vtl::report::HtmlStyle;

// Runs in the child: a ceiling of 2 GiB beyond what the process holds and a minute, then
// the work, whose outcome goes to standard error and decides the exit code.
[[noreturn]] void runBounded(const std::function<std::string()> &work)
{
    // Holds the program's total size in pages, the first figure of /proc/self/statm; if the file
    // cannot be opened or read, it stays 0 and the ceiling is just 2 GiB.
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    // The ceiling is the current size plus 2 GiB, so the test binary's own mappings do not count
    // against the case: 50000 pages of 4096 bytes, about 195 MiB, give a ceiling of about 2.19
    // GiB.
    const rlim_t ceiling = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
    // It is set as both the soft and the hard limit; the 60-second alarm that follows has a
    // default signal action that ends the process, so a hanging case dies instead of blocking the
    // suite.
    const rlimit memory{ceiling, ceiling};
    ::setrlimit(RLIMIT_AS, &memory);
    ::alarm(60);
    // A refused allocation under the ceiling surfaces as bad_alloc and becomes a failure outcome;
    // any other exception does not reach the exit code 0 that the parent requires.
    std::string outcome;
    try {
        outcome = work();
    } catch (const std::bad_alloc &) {
        outcome = "out of memory";
    }
    // The outcome goes to standard error so gtest shows it when the exit code is wrong; the flush
    // is needed because _Exit skips stream flushing, destructors and atexit handlers.
    std::fprintf(stderr, "%s\n", outcome.c_str());
    std::fflush(stderr);
    std::_Exit(outcome == "ok" ? 0 : 1);
}

// Crafted documents are read in a child process (this test binary run again, as gtest's
// threadsafe death tests do) under a ceiling of memory and time: a crash, a hang or a
// run on the memory fails the case instead of stopping every test. The child reports
// "ok" or what went wrong.
void inChild(const std::function<std::string()> &work)
{
    // The threadsafe style re-executes the test binary to run just this test, instead of forking
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches any standard error, so only the exit code decides; the text
    // written by runBounded appears in the failure report.
    EXPECT_EXIT(runBounded(work), ::testing::ExitedWithCode(0), "");
}

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

QString preparedText(const QString &pages, const QString &paper = QStringLiteral("width=\"210\" height=\"297\""))
{
    return QStringLiteral("<preparedreport version=\"1\" name=\"Crafted\" %1>%2</preparedreport>").arg(paper, pages);
}

QString onePage(const QString &items)
{
    return preparedText(QStringLiteral("<page>%1</page>").arg(items));
}

// With closed false the <u> elements never end, so the text ends deep inside them; both forms are
// expected to be refused with the depth message.
QString nested(int depth, bool closed = true)
{
    return QStringLiteral("<text x=\"0\" y=\"0\" w=\"10\" h=\"5\">%1%2</text>")
        .arg(repeated(QStringLiteral("<u>"), depth), closed ? repeated(QStringLiteral("</u>"), depth) : QString());
}

quint32 crc32(const QByteArray &bytes)
{
    // This is a bitwise CRC-32 with the reflected polynomial that PNG chunks use, so a patched
    // header still passes a reader's checksum.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims `width` x `height` pixels: what a picture bomb tells a
// reader before it is decoded.
QByteArray claimedPicture(quint32 width, quint32 height)
{
    // This patches a real 1 x 1 PNG. The header chunk's width and height sit big-endian at bytes
    // 16 and 20. Its type and data span the 17 bytes from byte 12, and their checksum follows at
    // byte 29. A width of 40000 writes the bytes 00 00 9C 40.
    QByteArray png = pngPicture(QSize(1, 1), Qt::white);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// A real picture of one bit a pixel: small however many pixels it has.
QByteArray blankPicture(int width, int height)
{
    // Format_Mono stores one bit per pixel, and the uniform fill compresses well, so 5000 x 6000
    // stays a small file while declaring 30 million pixels.
    QImage picture(width, height, QImage::Format_Mono);
    picture.fill(1);
    return vtl::report::pngBytes(picture);
}

QString image(const QByteArray &png)
{
    return QStringLiteral("<image x=\"0\" y=\"0\" w=\"10\" h=\"10\">%1</image>").arg(QString::fromLatin1(png.toBase64()));
}

struct Hostile
{
    const char *name;
    std::function<QString()> text;
    const char *problem; ///< what the refusal says; nullptr: the document is read
};

// Returns "ok" when the expectation holds: the text reads and no problem was expected, or a
// TemplateError's message contains the expected problem. Otherwise it returns a description for
// the failure. Because c.text() runs here, the large text is built only in the child.
std::string outcome(const Hostile &c, const std::function<void(const QString &)> &read)
{
    try {
        read(c.text());
        return c.problem ? std::string("read, though it should be refused with: ") + c.problem : "ok";
    } catch (const vtl::report::TemplateError &error) {
        if (c.problem && QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.problem)))
            return "ok";
        return std::string("refused with: ") + error.what();
    }
}

std::string caseName(const ::testing::TestParamInfo<Hostile> &info)
{
    // gtest parameter names may hold only letters, digits and underscores, so everything else is
    // dropped: "10001 pages" becomes "10001pages".
    return QString::fromLatin1(info.param.name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString()).toStdString();
}

class HostilePreparedReport : public ::testing::TestWithParam<Hostile>
{
};

TEST_P(HostilePreparedReport, IsRefusedNamingTheLimitOrReadWithinBounds)
{
    // The child runs this same parameterised test again, so GetParam inside the lambda sees the
    // same case there.
    inChild([] { return outcome(GetParam(), [](const QString &text) { vtl::report::parsePreparedReport(text); }); });
}

// Most limits get a case just past them. "Nesting at the limit" must read, because preparedreport,
// page, text and 29 <u> elements make 32 levels. The picture cases separate three checks. A 40000
// x 40000 header claims 1.6 billion pixels on its own. Five 5000 x 6000 pictures stay at 30
// million each but total 150 million. 17 << 20 bytes are 17825792, over 16777216. Likewise 65 <<
// 20 characters are 68157440, over 67108864.
INSTANTIATE_TEST_SUITE_P(
    Crafted, HostilePreparedReport,
    ::testing::Values(
        Hostile{"200000 nested elements", [] { return onePage(nested(200000)); }, "nested more than 32 deep"},
        Hostile{"200000 nested elements never closed", [] { return onePage(nested(200000, false)); },
                "nested more than 32 deep"},
        Hostile{"nesting at the limit", [] { return onePage(nested(29)); }, nullptr},
        Hostile{"10001 pages", [] { return preparedText(repeated(QStringLiteral("<page/>"), 10001)); },
                "more than 10000 pages"},
        Hostile{"10001 objects on a page",
                [] { return onePage(repeated(QStringLiteral("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>"), 10001)); },
                "more than 10000 objects on a page"},
        Hostile{"a million unknown elements", [] { return onePage(repeated(QStringLiteral("<u/>"), 1000000)); },
                "more than 1000000 elements"},
        Hostile{"a paper of 99999 mm",
                [] { return preparedText(QStringLiteral("<page/>"), QStringLiteral("width=\"210\" height=\"99999\"")); },
                "larger than the 10000 mm a side read"},
        Hostile{"a picture claiming 40000 x 40000 pixels", [] { return onePage(image(claimedPicture(40000, 40000))); },
                "a picture of 40000 x 40000 pixels, more than the 30000000 read"},
        Hostile{"pictures of 150 megapixels in all", [] { return onePage(repeated(image(blankPicture(5000, 6000)), 5)); },
                "its pictures hold more than 120000000 pixels"},
        Hostile{"a picture of 17 MB", [] { return onePage(image(QByteArray(17 << 20, '\0'))); },
                "a picture of more than 16777216 bytes"},
        Hostile{"a text of 65 million characters",
                [] { return onePage(QStringLiteral("<text x=\"0\" y=\"0\" w=\"1\" h=\"1\">%1</text>").arg(QString(65 << 20, u'x'))); },
                "more than the 67108864 read"}),
    caseName);

class HostileTemplate : public ::testing::TestWithParam<Hostile>
{
};

TEST_P(HostileTemplate, IsRefusedNamingTheLimitOrReadWithinBounds)
{
    inChild([] { return outcome(GetParam(), [](const QString &text) { vtl::report::parseTemplate(text); }); });
}

QString band(const QString &objects)
{
    return QStringLiteral("<band type=\"detail\" height=\"5\">%1</band>").arg(objects);
}

// The template cases cover nesting, bands, objects in a band and a custom paper side; reportText
// takes the band text and, as its second argument, the page element.
INSTANTIATE_TEST_SUITE_P(
    Crafted, HostileTemplate,
    ::testing::Values(
        Hostile{"200000 nested elements", [] { return reportText(band(nested(200000))); }, "nested more than 32 deep"},
        Hostile{"nesting at the limit", [] { return reportText(band(nested(29))); }, nullptr},
        Hostile{"1001 bands", [] { return reportText(repeated(band({}), 1001)); }, "more than 1000 bands"},
        Hostile{"10001 objects in a band",
                [] { return reportText(band(repeated(QStringLiteral("<rect x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"), 10001))); },
                "more than 10000 objects in a band"},
        Hostile{"a custom paper of 99999 mm",
                [] {
                    return reportText(band({}), QStringLiteral("<page size=\"Custom\" width=\"99999\" height=\"297\"/>"));
                },
                "larger than the 10000 mm a side read"}),
    caseName);

// A file beyond the largest document is refused before it is read at all.
TEST(HostileFiles, AFileBeyondTheLargestDocumentIsNotRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.vpr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize sets the size to 65 << 20 = 68157440 bytes without writing data, one MiB over
    // 67108864; both loaders must refuse the file from its size.
    ASSERT_TRUE(file.resize(65 << 20));
    file.close();
    try {
        vtl::report::loadPreparedReport(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("The file %1 is not a prepared report: it holds 68157440 bytes, more than the 67108864 read")
                      .arg(path));
    }
    // For the template loader only the byte count is checked, not the whole message.
    try {
        vtl::report::loadTemplateFile(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("holds 68157440 bytes"))) << error.what();
    }
}

// The largest page read, its texts each with edges of its own on the largest paper (the
// file the grid of edges times edges grew with the square of): it exports in both looks,
// every text in it, in a page that grows with the texts and not with their square.
TEST(HostileExport, ATenThousandTextPageExportsInBoundsOfItsSize)
{
    inChild([] {
        // Texts step 0.97 mm across and 0.99 mm down, each 0.3 mm wide and tall, so no two overlap
        // or share an edge. The page thus has about 20000 column edges and 20000 row edges.
        QString items;
        for (int i = 0; i < 10000; ++i)
            items += QStringLiteral("<text x=\"%1\" y=\"%2\" w=\"0.3\" h=\"0.3\">t%3</text>")
                         .arg(i * 0.97, 0, 'f', 2)
                         .arg(i * 0.99, 0, 'f', 2)
                         .arg(i);
        const QString text = preparedText(QStringLiteral("<page>%1</page>").arg(items),
                                          QStringLiteral("width=\"10000\" height=\"10000\""));
        const vtl::report::PreparedReport report = vtl::report::parsePreparedReport(text);
        for (const HtmlStyle style : {HtmlStyle::Inline, HtmlStyle::Classes}) {
            const QString html = vtl::report::exportHtml(report, style);
            // This allows 500 characters per text, 5000000 in all; a page that grew with columns
            // times rows would need far more.
            if (html.size() > 500 * 10000)
                return "the page of " + std::to_string(html.size()) + " characters grows faster than its texts";
            // The first text, the last text and the pair at 1999 and 2000 are sampled to show that
            // no text is dropped from the page.
            for (const int i : {0, 1999, 2000, 9999})
                if (!html.contains(QStringLiteral(">t%1<").arg(i)))
                    return "text " + std::to_string(i) + " is missing";
        }
        return std::string("ok");
    });
}

// Texts, font names, colours and a report name that carry markup, CSS and script: the
// page shows them as text, reaches nowhere, and headless Chromium runs none of it.
TEST(HostileExport, MarkupInTextsFontsAndNamesRunsNoScriptInABrowser)
{
    // Without a Chromium binary the browser half cannot run, so the test is skipped rather than
    // failed.
    if (vtl::test::chromium().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs Debian's package)";
    QTemporaryDir folder;
    // Every injected link points at the trap's URLs, so trap.requested() shows whether any path
    // made the page fetch something.
    vtl::test::RequestTrap trap;
    const QString script = QStringLiteral("<script>document.title='ran';fetch('%1')</script>").arg(trap.url(QStringLiteral("script")));
    // Each font name tries a different way out: closing the style element, ending a CSS value to
    // add a background URL, a CSS escape followed by an @import, and closing the table cell.
    const QString fonts[] = {
        QStringLiteral("Arial'}</style>%1<style>").arg(script),
        QStringLiteral("Arial';background:url(%1);x:'").arg(trap.url(QStringLiteral("font"))),
        QStringLiteral("x\\27 ;}@import '%1';").arg(trap.url(QStringLiteral("import"))),
        QStringLiteral("\"Arial\"</td></tr></table>%1").arg(script),
    };
    vtl::report::PreparedReport report;
    // The report name tries to end the title element and start a script.
    report.name = QStringLiteral("Report</title>%1").arg(script);
    report.paperSize = {210, 297};
    report.pages.resize(1);
    int row = 0;
    for (const QString &font : fonts) {
        vtl::report::PreparedItem item;
        item.kind = vtl::report::ReportObject::Kind::Text;
        item.rect = QRectF(10, 10 + 10 * row++, 150, 8);
        item.style.font = font;
        item.style.color = QColor(QStringLiteral("#123456"));
        item.lines = {QStringLiteral("<img src=\"%1\" onerror=\"document.title='ran'\">").arg(trap.url(QStringLiteral("img"))),
                      script};
        report.pages[0].items.append(item);
    }
    for (const HtmlStyle style : {HtmlStyle::Inline, HtmlStyle::Classes}) {
        SCOPED_TRACE(style == HtmlStyle::Inline ? "inline" : "classes");
        const QString html = vtl::report::exportHtml(report, style);
        // The raw HTML is checked before the browser runs: no script element, and no style closed
        // ahead of one.
        EXPECT_FALSE(html.contains(QStringLiteral("<script"))) << "a script element";
        EXPECT_FALSE(html.contains(QStringLiteral("</style>%1").arg(QStringLiteral("<script")))) << "the style ended";
        const QString path = folder.filePath(QStringLiteral("export.html"));
        vtl::report::writeHtml(report, path, style);
        QString problem;
        // Chromium's serialised DOM after running the page; a non-empty problem means the
        // rendering itself failed, which stops this style's checks.
        const QString dom = vtl::test::renderedDocument(path, folder.path(), problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(dom);
        ASSERT_TRUE(title.hasMatch()) << dom.left(2000).toStdString();
        // The title keeps the name with its markup escaped, so the title element was not closed
        // early.
        EXPECT_TRUE(title.captured(1).startsWith(QStringLiteral("Report&lt;/title&gt;&lt;script&gt;")))
            << title.captured(1).toStdString();
        EXPECT_TRUE(dom.contains(QStringLiteral("&lt;img src=")) && dom.contains(QStringLiteral("&lt;script&gt;document.title='ran'")))
            << "the texts show as they are";
        EXPECT_FALSE(trap.requested()) << "the page made a request";
    }
}

} // namespace
} // namespace printing::test
