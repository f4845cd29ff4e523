#pragma once
#include "installer/updatesite.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace installer::test {

/// An Ed25519 key pair made for one test; its private half never leaves the test.
class SigningKey
{
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    /// The raw 32-byte public key.
    QByteArray publicKey() const;
    /// The 64-byte detached signature of `data`.
    QByteArray sign(const QByteArray &data) const;

private:
    EVP_PKEY *key;
};

/// The folder of an update site: "<root>/download/windows", its files signed with `key`,
/// and the signed manifest of its release, which names every file put() with its size and
/// SHA-256 and the version the list gives it.
class SiteFolder
{
public:
    SiteFolder();

    QString root() const { return dir.path(); }
    QString path(const QString &name) const;

    /// A file and its signature "<name>.sig", named in the manifest.
    void put(const QString &name, const QByteArray &bytes);
    /// A file that programs read from their folder, named in the manifest with its version.
    void putData(const QString &name, const QByteArray &bytes, const QString &version);
    /// A file signed by the maker but not the one the manifest names: one of another release.
    void putOfAnotherRelease(const QString &name, const QByteArray &bytes);
    /// Serves another file of the site, genuinely signed, under `name`.
    void serveAs(const QString &name, const QString &otherName);
    /// The release number of the manifest (1 at first).
    void setRelease(quint64 number);
    /// The site without a manifest.
    void removeManifest();
    /// A file without a signature.
    void putUnsigned(const QString &name, const QByteArray &bytes);
    /// A signature of the site's own choosing for a file.
    void putSignature(const QString &name, const QByteArray &signature);
    /// Replaces a file's content and keeps the signature it had.
    void tamper(const QString &name, const QByteArray &bytes);
    /// version_vtl.ini: [VERSION] moduls as given and one key per version.
    void putList(const QString &moduls, const QMap<QString, QString> &versions);
    /// version_vtl.html with the newest installer version on its first line.
    void putInstallerVersion(const QString &version);
    /// A program that prints its name and version: a file the tests recognise again.
    void putProgram(const QString &name, const QString &version);
    QByteArray read(const QString &name) const;

    SigningKey key;

private:
    struct Entry
    {
        QByteArray bytes;
        QString dataVersion; ///< set for a data file
    };
    void write(const QString &name, const QByteArray &bytes);
    void writeManifest();
    QTemporaryDir dir;
    QMap<QString, Entry> released;
    QMap<QString, QString> listVersions;
    quint64 release = 1;
};

/// The bytes of the program that SiteFolder::putProgram() serves.
QByteArray programBytes(const QString &name, const QString &version);

/// The test's site server (tests/installer/siteserver.py in python3) on 127.0.0.1,
/// ended when the object goes.
class SiteServer
{
public:
    /// Serves `root`; the files named in `cut` break off after half their length, those
    /// named in `trickle` come a byte every 200 ms, those named in `flood` are followed by
    /// gigabytes of zeros under a Content-Length of that, those in `stream` the same
    /// without a Content-Length.
    explicit SiteServer(const QString &root, const QStringList &cut = {}, const QStringList &trickle = {},
                        const QStringList &flood = {}, const QStringList &stream = {});
    ~SiteServer();
    SiteServer(const SiteServer &) = delete;
    SiteServer &operator=(const SiteServer &) = delete;

    /// "http://127.0.0.1:<port>/download/windows/".
    QUrl base() const;
    /// The requested file names (the path below the base) with their status, in order,
    /// e.g. "200 version_vtl.ini", "404 sales".
    QStringList requests() const;

private:
    QProcess process;
    QTemporaryDir logDir;
    int port = 0;
};

/// A port on 127.0.0.1 that nothing listens on.
int closedPort();

/// A program folder of its own that is the current folder while the object lives.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();

    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const;
    bool exists(const QString &name) const;
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes, bool executable = true) const;
    /// The files of the folder, sorted.
    QStringList files() const;

private:
    QTemporaryDir dir;
    QString previous;
};

} // namespace installer::test
