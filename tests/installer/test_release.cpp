/*
 * Runs the release script on a made-up build folder and checks the site it writes: the lists in
 * their old form, a valid signature for each served file, a manifest that names every served file
 * with its digest, and a silent install from the result. The fixture makes an Ed25519 key pair
 * with the openssl command, lays out programs and their FileVersion files where the script looks
 * for them, and writes the matching public key into CMakeCache.txt. installRelease then points the
 * installer at the released site with that key.
 */
#include "installer/manifest.h"
#include "installer/signature.h"
#include "tests/installer/installerfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace installer::test {
namespace {

struct Result
{
    // Stays -1 when the process did not exit normally, so a crash never reads as success.
    int exitCode = -1;
    QString errors;
};

/// A build folder as the release script reads it: programs in bin/, their FileVersion in
/// <folder>/vtl_version/<program>/, the installer's key in CMakeCache.txt; and a key pair
/// made with openssl for the test.
class Release : public InstallerTest
{
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        key = build.filePath("release-key.pem");
        // A fresh key for each test. Its public half, written into the build below, is what the
        // script must find there.
        ASSERT_EQ(openssl({"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
        publicKey = rawPublicKey(key);
        ASSERT_EQ(publicKey.size(), 32);
        addProgram("main", "Vantorel", "20.12.18.0");
        addProgram("documents/sales", "sales", "20.12.19.3");
        addProgram("installer", "Vantorel_installer", "20.12.18.1");
        addProgram("printing/templatedesk", "templatedesk", "20.12.18.2");
        addFile("bin/Untitled.lrf", "blank template");
        // A FileVersion outside any released program, which the script must leave out of the site.
        addFile("tests/util/vtl_version/test_version/FileVersion", "20.9.14.1"); // a test binary: no program
        setBuildKey(publicKey.toHex());
    }

    static int openssl(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        process.start("openssl", arguments);
        process.waitForFinished(30000);
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static QByteArray rawPublicKey(const QString &privateKey)
    {
        QByteArray der;
        openssl({"pkey", "-in", privateKey, "-pubout", "-outform", "DER"}, &der);
        // The DER form of an Ed25519 public key ends with the 32 raw key bytes, which is the form
        // signatureValid and the installer take.
        return der.right(32);
    }

    void addFile(const QString &path, const QByteArray &bytes)
    {
        QDir(build.path()).mkpath(QFileInfo(build.filePath(path)).path());
        QFile file(build.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Every file gets the owner's execute bit, programs and text files alike.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    void addProgram(const QString &folder, const QString &program, const QByteArray &version)
    {
        addFile("bin/" + program, programBytes(program, version));
        addFile(folder + "/vtl_version/" + program + "/FileVersion", version);
    }

    void setBuildKey(const QByteArray &hex)
    {
        // VTL_UPDATE_PUBLIC_KEY carries the hex of the installer's key. The script compares it
        // with the key it is given.
        addFile("CMakeCache.txt", "VTL_FILE_VERSION:STRING=20.12.18.0\nVTL_UPDATE_PUBLIC_KEY:STRING=" + hex + "\n");
    }

    /// Installs silently from the released site into the program folder.
    void installRelease()
    {
        UpdateSite released = updateSite();
        // The released site is signed with the openssl key, not with the fixture's own key, so the
        // installer must expect this one.
        released.publicKey = publicKey;
        auto window = std::make_unique<TMainForm>(InstallerStart{folder.filePath("installer"), {"-x", "1"}, released});
        // Silent mode (-x 1) asks nothing, and calling the timer's slot runs the update at once
        // instead of after its delay.
        window->Timer1Timer();
    }

    Manifest manifest() const { return Manifest::parse(site.read("version_vtl.manifest")); }

    Result release(const QString &keyFile)
    {
        QProcess process;
        process.start(QStringLiteral(VTL_SOURCE_DIR "/scripts/release"),
                      {"--key", keyFile, "--build", build.path(), "--out", site.root()});
        // Allows two minutes for the whole script. stderr carries its reasons for refusing.
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir build;
    QString key;
    QByteArray publicKey;
};

TEST_F(Release, BuildsASignedSiteThatTheInstallerInstallsFrom)
{
    const Result result = release(key);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();

    // The lists keep their form, so that installers that know no manifest still read them.
    EXPECT_EQ(site.read("version_vtl.ini"),
              "[VERSION]\nmoduls=Vantorel;sales;templatedesk\nVantorel=201218.0\nsales=201219.3\ntemplatedesk=201218.2\n");
    EXPECT_EQ(site.read("version_vtl.html"), "201218.1\n");
    const QStringList served = QDir(site.path("")).entryList(QDir::Files);
    // The three tools were never put in the build folder, yet the site must serve them, signed
    // like the programs.
    for (const QString name : {"Vantorel", "sales", "templatedesk", "Vantorel_installer", "Untitled.lrf",
                               "version_vtl.ini", "version_vtl.html", "version_vtl.manifest", "mysql", "mysqldump",
                               "libmariadb.so.3"}) {
        ASSERT_TRUE(served.contains(name)) << name.toStdString();
        EXPECT_TRUE(signatureValid(publicKey, site.read(name), site.read(name + ".sig"))) << name.toStdString();
    }
    EXPECT_FALSE(served.contains("test_version"));

    const Manifest released = manifest();
    EXPECT_GT(released.release(), 0u);
    // Every served file except the signatures and the manifest itself must be named in the
    // manifest and match its size and digest.
    for (const QString &name : served) {
        if (name.endsWith(".sig") || name == "version_vtl.manifest")
            continue;
        const ReleasedFile *file = released.find(name);
        ASSERT_NE(file, nullptr) << name.toStdString();
        EXPECT_EQ(mismatch(*file, site.read(name)), std::nullopt) << name.toStdString();
    }
    EXPECT_EQ(released.find("sales")->version, "201219.3");
    EXPECT_EQ(released.find("Vantorel_installer")->version, "201218.1");
    EXPECT_EQ(released.names("data"), QStringList{"Untitled.lrf"});
    EXPECT_EQ(released.find("Untitled.lrf")->version, "201218.2") << "the version of templatedesk, which reads it";

    installRelease();
    // The installed bytes are the build's, and the recorded version is the listed form.
    EXPECT_EQ(folder.read("sales"), programBytes("sales", "20.12.19.3"));
    EXPECT_EQ(recorded("sales"), "201219.3");
    EXPECT_EQ(folder.read("Untitled.lrf"), "blank template");
    EXPECT_EQ(recorded("Untitled.lrf"), "201218.2");
    EXPECT_EQ(folder.read("mysqldump"), site.read("mysqldump"));
}

TEST_F(Release, ANewerReleaseHasAHigherNumberAndIsInstalledOverTheOlder)
{
    ASSERT_EQ(release(key).exitCode, 0);
    const quint64 first = manifest().release();
    installRelease();

    addProgram("documents/sales", "sales", "20.12.20.0");
    addProgram("printing/templatedesk", "templatedesk", "20.12.20.0");
    addFile("bin/Untitled.lrf", "blank template, newer");
    const Result result = release(key);
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // The second release has a higher number, so the folder that accepted the first release takes
    // it.
    EXPECT_GT(manifest().release(), first);
    installRelease();

    EXPECT_EQ(folder.read("sales"), programBytes("sales", "20.12.20.0"));
    EXPECT_EQ(recorded("sales"), "201220.0");
    EXPECT_EQ(folder.read("Untitled.lrf"), "blank template, newer");
    EXPECT_EQ(recorded("Untitled.lrf"), "201220.0");
}

TEST_F(Release, RefusesABuildWithoutTheBlankTemplateOfTemplatedesk)
{
    QFile::remove(build.filePath("bin/Untitled.lrf"));
    const Result result = release(key);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errors.contains("Untitled.lrf is missing: templatedesk reads it from its folder"))
        << result.errors.toStdString();
}

TEST_F(Release, RefusesAKeyThatTheBuildsInstallerDoesNotCarry)
{
    const QString otherKey = build.filePath("other.pem");
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "ed25519", "-out", otherKey}), 0);
    const Result result = release(otherKey);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.errors.contains("the key does not belong to this build")) << result.errors.toStdString();
    // A refused key writes nothing to the site.
    EXPECT_FALSE(QFileInfo::exists(site.path("version_vtl.ini")));

    const QString rsaKey = build.filePath("rsa.pem");
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:1024", "-out", rsaKey}), 0);
    // An RSA key is refused for its type, and a key file that does not exist ends the script with
    // an error.
    EXPECT_TRUE(release(rsaKey).errors.contains("is not an Ed25519 private key"));
    EXPECT_NE(release(build.filePath("missing.pem")).exitCode, 0);
}

} // namespace
} // namespace installer::test
