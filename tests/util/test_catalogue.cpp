/*
 * Tests Catalogue::parse and its lookups against one .po text that mixes line endings, contexts,
 * references, comment kinds, fuzzy and empty entries, a plural and an obsolete entry.
 * Parameterised cases check translate() by identifier, then by msgid. contains() is checked for
 * which identifiers carry a translation, and broken inputs must be refused with a line-numbered
 * error. A fuzz test feeds random and mangled lines so that parsing and lookup must run to their
 * end.
 */
#include "common/catalogue.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using vtl::Catalogue;

// The first entries end their lines with \r\n and the rest with \n; the note entry's msgid starts
// empty and continues on the next two lines, which join into "Two lines".
const QByteArray po = "\xEF\xBB\xBF"
                      "msgid \"\"\r\n"
                      "msgstr \"\"\r\n"
                      "\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
                      "\r\n"
                      "#: tmainform.fakturamenu.caption tmainform.fakturabtn.caption\r\n"
                      "msgid \"Invoice\"\r\n"
                      "msgstr \"\xd0\xa4\xd0\xb0\xd0\xba\xd1\x82\xd1\x83\xd1\x80\xd0\xb0\"\r\n"
                      "#: tmainform.dbgrid1.columns[0].title.caption\n"
                      "msgctxt \"TMainForm.DBGrid1.Columns[0].Title.Caption\"\n"
                      "msgid \"Name\"\n"
                      "msgstr \"Item\"\n"
                      "\n"
                      "msgctxt \"tloginform.name.caption\"\n"
                      "msgid \"Name\"\n"
                      "msgstr \"User\"\n"
                      "\n"
                      "# a translator's note\n"
                      "#. an extracted comment\n"
                      "#| msgid \"Old text\"\n"
                      "#: tmainform.note.caption\n"
                      "msgid \"\"\n"
                      "\"Two \"\n"
                      "\"lines\"\n"
                      "msgstr \"Line one\\nline \\\"two\\\" \\\\ end\"\n"
                      "\n"
                      "#: tmainform.fuzzy.caption\n"
                      "#, fuzzy, object-pascal-format\n"
                      "msgid \"Fuzzy\"\n"
                      "msgstr \"Unsure\"\n"
                      "\n"
                      "#: tmainform.empty.caption\n"
                      "msgid \"Empty\"\n"
                      "msgstr \"\"\n"
                      "\n"                      "#: tmainform.unsure.caption\n"
                      "#, fuzzy\n"
                      "msgid \"Invoice\"\n"
                      "msgstr \"Sales invoice?\"\n"
                      "\n"
                      "msgctxt \"tmainform.untold.caption\"\n"
                      "msgid \"Name\"\n"
                      "msgstr \"\"\n"
                      "\n"
                      "#: tmainform.plural.caption\n"
                      "msgid \"%d item\"\n"
                      "msgid_plural \"%d items\"\n"
                      "msgstr[0] \"%d one\"\n"
                      "msgstr[1] \"%d many\"\n"
                      "\n"
                      "#~ msgid \"Gone\"\n"
                      "#~ msgstr \"Away\"\n";

// translation is nullopt where translate() must find no translation at all.
struct LookupCase { const char *identifier; const char *text; std::optional<QString> translation; };

class CatalogueLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CatalogueLookup, FindsByIdentifierThenByMsgid)
{
    QString error;
    const std::optional<Catalogue> catalogue = Catalogue::parse(po, &error);
    ASSERT_TRUE(catalogue) << error.toStdString();
    // translate() takes the identifier and the text shown now; the optionals are compared whole,
    // so a present empty string would not equal nullopt.
    EXPECT_EQ(catalogue->translate(GetParam().identifier, QString::fromUtf8(GetParam().text)), GetParam().translation)
        << GetParam().identifier;
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueLookup, ::testing::Values(
    LookupCase{"tmainform.fakturamenu.caption", "Invoice", QString::fromUtf8("Фактура")},
    LookupCase{"tmainform.fakturabtn.caption", "whatever it shows now", QString::fromUtf8("Фактура")},
    LookupCase{"TMainForm.FakturaMenu.Caption", "Invoice", QString::fromUtf8("Фактура")},
    LookupCase{"tsalesform.other.caption", "Invoice", QString::fromUtf8("Фактура")},
    LookupCase{"tmainform.dbgrid1.columns[0].title.caption", "Name", QString("Item")},
    LookupCase{"tloginform.name.caption", "Name", QString("User")},
    LookupCase{"tothers.name.caption", "Name", QString("Item")},
    LookupCase{"tmainform.note.caption", "Two lines", QString("Line one\nline \"two\" \\ end")},
    LookupCase{"tmainform.fuzzy.caption", "Fuzzy", std::nullopt},
    LookupCase{"tmainform.empty.caption", "Empty", std::nullopt},
    // An identifier whose entry is fuzzy or untranslated keeps its text; another
    // entry's translation of the same msgid does not stand in.
    LookupCase{"tmainform.unsure.caption", "Invoice", std::nullopt},
    LookupCase{"tmainform.untold.caption", "Name", std::nullopt},
    LookupCase{"tothers.fuzzy.caption", "Fuzzy", std::nullopt},
    LookupCase{"tmainform.plural.caption", "%d item", QString("%d one")},
    LookupCase{"tmainform.gone.caption", "Gone", std::nullopt},
    LookupCase{"tmainform.unknown.caption", "Unknown", std::nullopt},
    LookupCase{"", "", std::nullopt}));

TEST(Catalogue, ContainsOnlyIdentifiersWithATranslation)
{
    const std::optional<Catalogue> catalogue = Catalogue::parse(po);
    ASSERT_TRUE(catalogue);
    // Identifiers come from #: references as well as from msgctxt, which is all
    // tloginform.name.caption has.
    EXPECT_TRUE(catalogue->contains("tmainform.fakturamenu.caption"));
    EXPECT_TRUE(catalogue->contains("tloginform.name.caption"));
    EXPECT_FALSE(catalogue->contains("tmainform.fuzzy.caption"));
    EXPECT_FALSE(catalogue->contains("tmainform.empty.caption"));
    // unsure has a msgid that another entry translates, yet its own entry is fuzzy, so it is
    // absent.
    EXPECT_FALSE(catalogue->contains("tmainform.unsure.caption"));
    EXPECT_FALSE(catalogue->contains("tmainform.missing.caption"));
}

// error is the exact message expected, line number included.
struct BrokenCase { QByteArray po; const char *error; };

class BrokenCatalogue : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCatalogue, IsRefusedWithTheLine)
{
    QString error;
    EXPECT_FALSE(Catalogue::parse(GetParam().po, &error));
    EXPECT_EQ(error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCatalogue, ::testing::Values(
    BrokenCase{"msgid \"open\nmsgstr \"x\"\n", "line 1: a quoted string was expected"},
    BrokenCase{"msgid \"a\"\nmsgstr \"b\" trailing\n", "line 2: a quoted string was expected"},
    BrokenCase{"msgid \"a\"\nmsgtxt \"b\"\n", "line 2: unknown keyword msgtxt"},
    BrokenCase{"msgstr \"b\"\n", "line 1: msgstr without msgid"},
    BrokenCase{"\"floating\"\n", "line 1: a string continues no keyword"},
    BrokenCase{"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: unknown escape \\q"},
    BrokenCase{"msgid \"a\"b\"\nmsgstr \"b\"\n", "line 1: a quote inside a string must be written \\\""},
    BrokenCase{"msgid \"a\\\"\nmsgstr \"b\"\n", "line 1: the string ends with a lone backslash"},
    BrokenCase{"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", "line 2: msgid out of place"},
    BrokenCase{"msgid \"a\"\nmsgctxt \"b\"\nmsgstr \"c\"\n", "line 2: msgctxt out of place"},
    BrokenCase{"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "line 3: a second msgstr"},
    BrokenCase{"msgid \"a\"\n\nmsgstr \"b\"\n", "line 2: an entry needs both msgid and msgstr"},
    BrokenCase{"msgid \"a\"\n", "line 2: an entry needs both msgid and msgstr"},
    BrokenCase{"msgid\n", "line 1: a keyword without a string"}));

TEST(Catalogue, SurvivesRandomAndMangledInput)
{
    // A fixed seed makes every run feed the same inputs, so a failing round repeats.
    QRandomGenerator random(1101);
    const QList<QByteArray> lines = po.split('\n');
    for (int round = 0; round < 3000; ++round) {
        // Makes 0 to 299 random bytes that are only parsed; any result will do as long as parse
        // returns.
        QByteArray bytes(random.bounded(300), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        (void)Catalogue::parse(bytes);

        QByteArray mangled;
        // Takes 0 to 39 lines of the sample, each picked at random.
        for (int i = random.bounded(40); i > 0; --i) {
            QByteArray line = lines[random.bounded(lines.size())];
            // One in four non-empty lines gets one byte replaced from the literal; it holds seven
            // characters, so index 7 takes its terminating NUL byte.
            if (!line.isEmpty() && random.bounded(4) == 0)
                line[random.bounded(line.size())] = "\"\\#\n\r x"[random.bounded(8)];
            mangled += line + '\n';
        }
        // Lookup is tried only when the mangled text still parses.
        if (const auto catalogue = Catalogue::parse(mangled))
            (void)catalogue->translate("tmainform.fakturamenu.caption", "Invoice");
    }
}

} // namespace
