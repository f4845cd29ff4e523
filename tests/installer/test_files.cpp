#include "common/net/httprequest.h"
#include "installer/download.h"
#include "installer/localfiles.h"
#include "installer/signature.h"
#include "installer/versions.h"
#include "tests/installer/sitefixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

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
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(signatureValid(key.publicKey(), data + "x", signature)) << "changed data";
    EXPECT_FALSE(signatureValid(key.publicKey(), data.left(5), signature)) << "truncated data";
    EXPECT_FALSE(signatureValid(key.publicKey(), data, flipped)) << "changed signature";
    EXPECT_FALSE(signatureValid(other.publicKey(), data, signature)) << "another key";
    EXPECT_FALSE(signatureValid(key.publicKey(), data, signature.left(63))) << "short signature";
    EXPECT_FALSE(signatureValid(key.publicKey(), data, signature + "x")) << "long signature";
    EXPECT_FALSE(signatureValid(key.publicKey().left(31), data, signature)) << "short key";
    EXPECT_FALSE(signatureValid(QByteArray(32, '\0'), data, signature)) << "a key of zeros";
}

TEST(VersionNumber, ReadsTheListsFormAsDecimalNumbers)
{
    EXPECT_DOUBLE_EQ(versionNumber("201218.0", "x"), 201218.0);
    EXPECT_DOUBLE_EQ(versionNumber(" 201218.5 ", "x"), 201218.5);
    EXPECT_DOUBLE_EQ(versionNumber("0", "x"), 0.0);
    EXPECT_GT(versionNumber("201218.0", "x"), versionNumber("201031.0", "x"));
    EXPECT_LT(versionNumber("201218.10", "x"), versionNumber("201218.9", "x")) << "decimal numbers, not four parts";
    for (const char *text : {"", "abc", "20.12.18", "201218,0", "nan", "inf"}) {
        try {
            versionNumber(text, "sales in version_vtl.ini");
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(error.what(), "\"" + std::string(text) + "\" is not a valid version number (sales in version_vtl.ini).");
        }
    }
}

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
    EXPECT_EQ(QFileInfo(folder.filePath("sales")).permissions() & programPermissions, programPermissions);
    writeWhole("list", "text", dataPermissions);
    EXPECT_FALSE(QFileInfo(folder.filePath("list")).permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(folder.files(), QStringList({"list", "sales"}));
}

TEST_F(LocalFiles, AFailedWriteThrowsTheSystemsMessageAndKeepsTheTarget)
{
    QDir(folder.path()).mkpath("busy/inside");
    try {
        writeWhole("busy", "new", programPermissions);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString(error.what()).startsWith("Cannot write busy: ")) << error.what();
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("busy")).isDir());
    EXPECT_EQ(folder.files(), QStringList{});
}

TEST_F(LocalFiles, StreamcopyfileKeepsTheSourcesPermissionsAndFailsWithoutAnError)
{
    folder.write("sales_upd", "new sales");
    folder.write("sales", "old sales", false);
    EXPECT_TRUE(streamcopyfile("sales_upd", "sales"));
    EXPECT_EQ(folder.read("sales"), "new sales");
    EXPECT_TRUE(QFileInfo(folder.filePath("sales")).isExecutable());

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
    }
    SiteFolder site;
    SiteServer server{site.root(), {"cut"}};
};

TEST_F(Http, AnswersCarryTheirStatusAndRedirectsAreNotFollowed)
{
    const vtl::net::HttpAnswer whole = vtl::net::get(server.base().resolved(QUrl("whole")), 5000);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, QByteArray(200000, 'w'));
    EXPECT_EQ(vtl::net::get(server.base().resolved(QUrl("missing")), 5000).status, 404);
    // The server sends a folder named without its "/" to the folder's own address.
    QUrl folderWithoutSlash = server.base();
    folderWithoutSlash.setPath("/download");
    EXPECT_EQ(vtl::net::get(folderWithoutSlash, 5000).status, 301);
}

TEST_F(Http, NoWholeAnswerThrows)
{
    EXPECT_THROW(vtl::net::get(server.base().resolved(QUrl("cut")), 5000), std::runtime_error)
        << "the connection broke before the announced length";
    EXPECT_THROW(vtl::net::get(QUrl(QString("http://127.0.0.1:%1/x").arg(closedPort())), 5000), std::runtime_error);
}

TEST_F(Http, AServerThatStopsAnsweringIsGivenUp)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer clock;
    clock.start();
    try {
        vtl::net::get(QUrl(QString("http://127.0.0.1:%1/x").arg(silent.serverPort())), 300);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "127.0.0.1 did not answer within 0.3 seconds.");
    }
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(Http, DownloadfileWritesOnlyAVerifiedWholeFile)
{
    ProgramFolder folder;
    UpdateSite updateSite{server.base(), site.key.publicKey(), 5000};
    folder.write("target", "installed");
    EXPECT_EQ(downloadfile(updateSite, "cut", "target", programPermissions).outcome, Fetched::Outcome::Unavailable);
    EXPECT_EQ(downloadfile(updateSite, "missing", "target", programPermissions).outcome, Fetched::Outcome::Unavailable);
    site.tamper("whole", "other");
    const Fetched refused = downloadfile(updateSite, "whole", "target", programPermissions);
    EXPECT_EQ(refused.outcome, Fetched::Outcome::Refused);
    EXPECT_EQ(refused.reason, "whole: the signature does not match the file.");
    EXPECT_EQ(folder.read("target"), "installed");
    site.put("whole", "signed");
    EXPECT_EQ(downloadfile(updateSite, "whole", "target", programPermissions).outcome, Fetched::Outcome::Verified);
    EXPECT_EQ(folder.read("target"), "signed");
    EXPECT_EQ(folder.files(), QStringList{"target"});
}

} // namespace
} // namespace installer::test
