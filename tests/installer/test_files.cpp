#include "common/net/httprequest.h"
#include "installer/download.h"
#include "installer/localfiles.h"
#include "installer/manifest.h"
#include "installer/signature.h"
#include "installer/versions.h"
#include "tests/installer/sitefixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <stdexcept>

namespace installer::test {
namespace {

TEST(Signature, OnlyTheSignersUnchangedBytesVerify)
{
    const SigningKey key;
    const SigningKey other;
    const QByteArray data = "program bytes";
    const QByteArray signature = key.sign(data);
    EXPECT_TRUE(signatureValid(key.publicKey(), data, signature));
    EXPECT_TRUE(signatureValid(key.publicKey(), {}, key.sign({}))) << "an empty file can be signed too";

    QByteArray flipped = signature;
    // Flips only the lowest bit of one byte, so the signature differs by a single bit, and that
    // alone must make it fail.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(signatureValid(key.publicKey(), data + "x", signature)) << "changed data";
    EXPECT_FALSE(signatureValid(key.publicKey(), data.left(5), signature)) << "truncated data";
    EXPECT_FALSE(signatureValid(key.publicKey(), data, flipped)) << "changed signature";
    EXPECT_FALSE(signatureValid(other.publicKey(), data, signature)) << "another key";
    // The signature is 64 bytes, so left(63) is one byte short, and the appended byte in the next
    // check makes it one byte too long.
    EXPECT_FALSE(signatureValid(key.publicKey(), data, signature.left(63))) << "short signature";
    EXPECT_FALSE(signatureValid(key.publicKey(), data, signature + "x")) << "long signature";
    // A public key is 32 bytes. A key one byte shorter must fail, and so must a key of the right
    // length made of zero bytes.
    EXPECT_FALSE(signatureValid(key.publicKey().left(31), data, signature)) << "short key";
    EXPECT_FALSE(signatureValid(QByteArray(32, '\0'), data, signature)) << "a key of zeros";
}

TEST(VersionNumber, ReadsTheListsFormAsDecimalNumbers)
{
    // versionNumber reads the whole text, with blanks trimmed, as one decimal number. The second
    // argument only names where the value came from, for the error message.
    EXPECT_DOUBLE_EQ(versionNumber("201218.0", "x"), 201218.0);
    EXPECT_DOUBLE_EQ(versionNumber(" 201218.5 ", "x"), 201218.5);
    EXPECT_DOUBLE_EQ(versionNumber("0", "x"), 0.0);
    EXPECT_GT(versionNumber("201218.0", "x"), versionNumber("201031.0", "x"));
    // 201218.10 is the number 201218.1, which is below 201218.9, although as a dotted version its
    // last part 10 would be higher than 9.
    EXPECT_LT(versionNumber("201218.10", "x"), versionNumber("201218.9", "x")) << "decimal numbers, not four parts";
    // Each of these must throw: empty text, letters, several dots, a comma as the decimal point,
    // and nan and inf, which a plain floating-point parse would accept.
    for (const char *text : {"", "abc", "20.12.18", "201218,0", "nan", "inf"}) {
        try {
            versionNumber(text, "sales in version_vtl.ini");
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const std::runtime_error &error) {
            // The message quotes the text and ends with the source in parentheses.
            EXPECT_EQ(error.what(), "\"" + std::string(text) + "\" is not a valid version number (sales in version_vtl.ini).");
        }
    }
}

// Gives each test its own empty program folder. The functions under test take bare names that
// resolve inside it.
class LocalFiles : public ::testing::Test
{
protected:
    ProgramFolder folder;
};

TEST_F(LocalFiles, WriteWholeReplacesWithTheGivenPermissionsAndLeavesNoTemporaryFile)
{
    folder.write("sales", "old", false);
    writeWhole("sales", "new", programPermissions);
    EXPECT_EQ(folder.read("sales"), "new");
    // Masking with programPermissions checks that every bit it asks for is set, whatever further
    // bits the file carries.
    EXPECT_EQ(QFileInfo(folder.filePath("sales")).permissions() & programPermissions, programPermissions);
    writeWhole("list", "text", dataPermissions);
    EXPECT_FALSE(QFileInfo(folder.filePath("list")).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(folder.files(), QStringList({"list", "sales"}));
}

TEST_F(LocalFiles, AFailedWriteThrowsTheSystemsMessageAndKeepsTheTarget)
{
    // A folder with something inside it, standing at the target's name, cannot be replaced by a
    // file, so the write has to fail.
    QDir(folder.path()).mkpath("busy/inside");
    try {
        writeWhole("busy", "new", programPermissions);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString(error.what()).startsWith("Cannot write busy: ")) << error.what();
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("busy")).isDir());
    // files() lists plain files only, so an empty list means the failed write left no temporary
    // file behind.
    EXPECT_EQ(folder.files(), QStringList{});
}

TEST_F(LocalFiles, StreamcopyfileKeepsTheSourcesPermissionsAndFailsWithoutAnError)
{
    folder.write("sales_upd", "new sales");
    folder.write("sales", "old sales", false);
    // The copy carries the source's mode over, so sales, written with false, comes out executable
    // like sales_upd.
    EXPECT_TRUE(streamcopyfile("sales_upd", "sales"));
    EXPECT_EQ(folder.read("sales"), "new sales");
    EXPECT_TRUE(QFileInfo(folder.filePath("sales")).isExecutable());

    // Failures are reported as false, not as an exception: a missing source, and a folder standing
    // at the target's name. The earlier target stays as it was.
    EXPECT_FALSE(streamcopyfile("missing", "sales"));
    QDir(folder.path()).mkpath("busy/inside");
    EXPECT_FALSE(streamcopyfile("sales_upd", "busy"));
    EXPECT_EQ(folder.read("sales"), "new sales");
    EXPECT_EQ(folder.files(), QStringList({"sales", "sales_upd"}));
}

class Http : public ::testing::Test
{
protected:
    void SetUp() override
    {
        site.put("whole", QByteArray(200000, 'w'));
        site.put("cut", QByteArray(200000, 'c'));
        site.put("slow", QByteArray(100, 's'));
        site.put("flood", QByteArray(1000, 'f'));
        site.put("stream", QByteArray(1000, 's'));
    }
    // Parsed anew on each call, so a change to the site, such as put, is seen by the next
    // download.
    Manifest manifest() const { return Manifest::parse(site.read("version_vtl.manifest")); }

    SiteFolder site;
    // Members are built in declaration order, so site already exists when the server is given its
    // root. Each following list singles out one of the files put in SetUp for its own way of being
    // served.
    SiteServer server{site.root(), {"cut"}, {"slow"}, {"flood"}, {"stream"}};
};

TEST_F(Http, AnswersCarryTheirStatusAndRedirectsAreNotFollowed)
{
    // The braced option sets only the first field, the silence limit in milliseconds, as the
    // designated initializers further down show.
    const vtl::net::HttpAnswer whole = vtl::net::get(server.base().resolved(QUrl("whole")), {5000});
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, QByteArray(200000, 'w'));
    EXPECT_EQ(vtl::net::get(server.base().resolved(QUrl("missing")), {5000}).status, 404);
    // The server sends a folder named without its "/" to the folder's own address.
    QUrl folderWithoutSlash = server.base();
    folderWithoutSlash.setPath("/download");
    EXPECT_EQ(vtl::net::get(folderWithoutSlash, {5000}).status, 301);
}

TEST_F(Http, NoWholeAnswerThrows)
{
    EXPECT_THROW(vtl::net::get(server.base().resolved(QUrl("cut")), {5000}), std::runtime_error)
        << "the connection broke before the announced length";
    // closedPort() gives a port that nothing listens on, so the connection is refused and get
    // throws.
    EXPECT_THROW(vtl::net::get(QUrl(QString("http://127.0.0.1:%1/x").arg(closedPort())), {5000}), std::runtime_error);
}

TEST_F(Http, AServerThatStopsAnsweringIsGivenUp)
{
    // Listens but never sends a byte, so only the 300 ms silence limit can end the call, which the
    // message gives as 0.3 seconds.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer clock;
    clock.start();
    try {
        vtl::net::get(QUrl(QString("http://127.0.0.1:%1/x").arg(silent.serverPort())), {300});
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "127.0.0.1 did not answer within 0.3 seconds.");
    }
    EXPECT_LT(clock.elapsed(), 5000);
}

// A server that keeps sending, a byte at a time, would hold the caller for 20 seconds.
TEST_F(Http, AnAnswerThatDoesNotComeWholeByTheDeadlineIsGivenUp)
{
    QElapsedTimer clock;
    clock.start();
    try {
        // Bytes keep arriving, so the 5 s silence limit is never reached, and only the 500 ms
        // deadline for the whole answer can stop the call.
        vtl::net::get(server.base().resolved(QUrl("slow")), {.silenceMs = 5000, .deadlineMs = 500});
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "127.0.0.1 did not send the whole answer within 0.5 seconds.");
    }
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(Http, DownloadfileWritesOnlyAVerifiedWholeFileOfTheRelease)
{
    ProgramFolder folder;
    UpdateSite updateSite{server.base(), site.key.publicKey(), 5000};
    folder.write("target", "installed");
    EXPECT_EQ(downloadfile(updateSite, manifest(), "cut", "target", programPermissions).outcome,
              Fetched::Outcome::Unavailable);
    const Fetched unnamed = downloadfile(updateSite, manifest(), "missing", "target", programPermissions);
    EXPECT_EQ(unnamed.outcome, Fetched::Outcome::Unavailable);
    EXPECT_EQ(unnamed.reason, "missing is no file of this release.");
    // tamper changes the served bytes under the old signature, so the signature check refuses
    // them.
    site.tamper("whole", "other");
    const Fetched refused = downloadfile(updateSite, manifest(), "whole", "target", programPermissions);
    EXPECT_EQ(refused.outcome, Fetched::Outcome::Refused);
    EXPECT_EQ(refused.reason, "whole: the signature does not match the file.");
    // cut's own bytes and signature, served under whole's name, pass the signature check and are
    // caught only by the manifest entry's size and digest.
    site.serveAs("whole", "cut");
    EXPECT_EQ(downloadfile(updateSite, manifest(), "whole", "target", programPermissions).reason,
              "whole: not the file that this release names (another file, another version or changed bytes).");
    EXPECT_EQ(folder.read("target"), "installed");
    // After put, the site's signature and manifest fit the new bytes, so this download verifies
    // and replaces the target.
    site.put("whole", "signed");
    EXPECT_EQ(downloadfile(updateSite, manifest(), "whole", "target", programPermissions).outcome,
              Fetched::Outcome::Verified);
    EXPECT_EQ(folder.read("target"), "signed");
    EXPECT_EQ(folder.files(), QStringList{"target"});
}

// A site that answers with gigabytes for a file of 1000 bytes, announced or not, is
// stopped as soon as it passes the size the release names: the file is refused (it is not
// the release's), nothing is written, and the installer holds no more than the file.
TEST_F(Http, AnAnswerLongerThanTheReleaseNamesIsStoppedAtOnce)
{
    ProgramFolder folder;
    UpdateSite updateSite{server.base(), site.key.publicKey(), 5000};
    folder.write("target", "installed");
    // ru_maxrss is the peak resident size, in kilobytes on Linux. Its growth across both downloads
    // bounds what the refused bodies could have held.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (const char *name : {"flood", "stream"}) {
        const Fetched fetched = downloadfile(updateSite, manifest(), name, "target", programPermissions);
        // The manifest names 1000 bytes for both files, so anything beyond that is refused as not
        // the release's file.
        EXPECT_EQ(fetched.outcome, Fetched::Outcome::Refused) << name;
        EXPECT_TRUE(fetched.reason.endsWith("127.0.0.1 sent more than the 1000 bytes expected.")) << fetched.reason.toStdString();
    }
    // The manifest and the signatures, which name no size of their own, get 64 KiB.
    try {
        // Here get is called directly with the small-file cap, 65536 bytes as the message shows,
        // and the stream still exceeds it.
        vtl::net::get(server.base().resolved(QUrl("stream")), {.silenceMs = 5000, .maxBytes = updateSite.smallFileBytes});
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "127.0.0.1 sent more than the 65536 bytes expected.");
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // 32 * 1024 kilobytes allows 32 MiB of growth, far less than a flood of gigabytes would need.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "kilobytes held";
    EXPECT_EQ(folder.read("target"), "installed");
}

const QByteArray zeros(64, '0');

TEST(ManifestText, NamesEachFileWithItsKindVersionSizeAndDigest)
{
    const QByteArray digest = QCryptographicHash::hash("sales bytes", QCryptographicHash::Sha256);
    // Comment lines, CRLF line ends, blank lines and the signed-by line are all accepted around
    // the release and file lines. The digest is written as hexadecimal text, while the parsed
    // entry holds the raw bytes.
    const Manifest manifest = Manifest::parse("# a comment\r\nrelease 1765913995\r\n\nsigned-by maker\n"
                                              "file program 201218.0 11 " + digest.toHex() + " sales\n"
                                              "file data 201219.0 0 " + zeros + " Untitled template.lrf\n");
    EXPECT_EQ(manifest.release(), 1765913995u);
    ASSERT_NE(manifest.find("sales"), nullptr);
    EXPECT_EQ(manifest.find("sales")->kind, "program");
    EXPECT_EQ(manifest.find("sales")->version, "201218.0");
    EXPECT_EQ(manifest.find("sales")->size, 11);
    EXPECT_EQ(manifest.find("sales")->sha256, digest);
    // Everything after the digest is the file name, so the blank in "Untitled template.lrf"
    // survives.
    EXPECT_EQ(manifest.names("data"), QStringList{"Untitled template.lrf"}) << "a name may hold blanks";
    EXPECT_EQ(manifest.find("Sales"), nullptr) << "names are matched exactly";

    EXPECT_EQ(mismatch(*manifest.find("sales"), "sales bytes"), std::nullopt);
    // A changed last byte keeps the size but not the digest. A byte fewer, or a trailing blank,
    // changes the size.
    for (const QByteArray &other : {QByteArray("sales bytez"), QByteArray("sales byte"), QByteArray("sales bytes ")})
        EXPECT_NE(mismatch(*manifest.find("sales"), other), std::nullopt) << other.toStdString();
}

TEST(ManifestText, WhatIsNoManifestIsRefusedWithItsReason)
{
    // Each malformed text, paired with the exact message Manifest::parse must throw. Line numbers
    // in the messages count from 1.
    const struct
    {
        QByteArray text;
        const char *reason;
    } cases[] = {
        {"", "the manifest gives no release number"},
        {"file program 1 1 " + zeros + " sales\n", "the manifest gives no release number"},
        {"release soon\n", "line 1 of the manifest gives no single release number"},
        {"release -1\n", "line 1 of the manifest gives no single release number"},
        {"release 2\nrelease 3\n", "line 2 of the manifest gives no single release number"},
        {"release 2\nfile program 1 1 " + zeros + "\n", "line 2 of the manifest names no kind, version, size, SHA-256 and file"},
        {"release 2\nfile program 1 big " + zeros + " sales\n", "line 2 of the manifest gives no size in bytes"},
        {"release 2\nfile program 1 -1 " + zeros + " sales\n", "line 2 of the manifest gives no size in bytes"},
        {"release 2\nfile program 1 1 abc sales\n", "line 2 of the manifest gives no SHA-256 of 64 hexadecimal digits"},
        {"release 2\nfile program 1 1 " + QByteArray(64, 'g') + " sales\n",
         "line 2 of the manifest gives no SHA-256 of 64 hexadecimal digits"},
        {"release 2\nfile program 1 1 " + zeros + " sales\nfile program 2 1 " + zeros + " sales\n",
         "line 3 of the manifest names sales a second time"},
    };
    for (const auto &c : cases) {
        try {
            Manifest::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), c.reason) << c.text.toStdString();
        }
    }
}

} // namespace
} // namespace installer::test
