/*
 * Builds a signed update site on disk and serves it over HTTP for the installer tests. SigningKey
 * signs every file, and SiteFolder writes each file next to its "<name>.sig" and rewrites the
 * signed manifest after each put, putData, putList or setRelease, so the manifest always matches
 * the recorded entries. The putOfAnotherRelease, tamper, putUnsigned and putSignature calls change
 * files without touching the manifest. SiteServer runs the python script on that folder, learns
 * its port from the script's first output line and reads its request log. ProgramFolder is a
 * temporary folder made the current directory for its lifetime.
 */
#include "tests/installer/sitefixture.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace installer::test {

SigningKey::SigningKey()
    : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    // Throwing here keeps key non-null for every other member.
    if (!key)
        throw std::runtime_error("cannot make an Ed25519 key pair");
}

SigningKey::~SigningKey()
{
    EVP_PKEY_free(key);
}

QByteArray SigningKey::publicKey() const
{
    // An Ed25519 public key is 32 bytes, so the buffer is sized before the call.
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(raw.data()), &size);
    return raw;
}

QByteArray SigningKey::sign(const QByteArray &data) const
{
    // Ed25519 signatures are 64 bytes, and Ed25519 signs in one shot, so there is no digest
    // argument and no update step.
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool signedOk = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                          EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                                         reinterpret_cast<const unsigned char *>(data.constData()),
                                         size_t(data.size())) == 1;
    // The context is freed before any throw, so a failed signing does not leak it.
    EVP_MD_CTX_free(context);
    if (!signedOk)
        throw std::runtime_error("cannot sign");
    return signature;
}

SiteFolder::SiteFolder()
{
    // mkpath creates the intermediate folders, so every path() has an existing parent.
    QDir(dir.path()).mkpath(QStringLiteral("download/windows"));
}

QString SiteFolder::path(const QString &name) const
{
    return dir.path() + QStringLiteral("/download/windows/") + name;
}

void SiteFolder::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    // On failure ASSERT_TRUE returns from this void function, so nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(bytes);
}

void SiteFolder::put(const QString &name, const QByteArray &bytes)
{
    putOfAnotherRelease(name, bytes);
    // The entry is recorded before the manifest is rebuilt, so the new manifest names this file.
    released[name] = {bytes, {}};
    writeManifest();
}

void SiteFolder::putData(const QString &name, const QByteArray &bytes, const QString &version)
{
    putOfAnotherRelease(name, bytes);
    released[name] = {bytes, version};
    writeManifest();
}

void SiteFolder::putOfAnotherRelease(const QString &name, const QByteArray &bytes)
{
    write(name, bytes);
    write(name + ".sig", key.sign(bytes));
}

void SiteFolder::serveAs(const QString &name, const QString &otherName)
{
    // The bytes and signature are copied, but released is unchanged, so the manifest still
    // describes whatever it had under `name`.
    write(name, read(otherName));
    write(name + ".sig", read(otherName + ".sig"));
}

void SiteFolder::setRelease(quint64 number)
{
    release = number;
    writeManifest();
}

void SiteFolder::removeManifest()
{
    // A later put or setRelease writes both files again.
    QFile::remove(path("version_vtl.manifest"));
    QFile::remove(path("version_vtl.manifest.sig"));
}

void SiteFolder::writeManifest()
{
    // QMap iterates by key, so for sales at 201218.0 the manifest reads "release 1\nfile program
    // 201218.0 <size> <sha256 hex> sales\n", sorted by name.
    QByteArray text = "release " + QByteArray::number(release) + "\n";
    for (auto it = released.begin(); it != released.end(); ++it) {
        const bool data = !it->dataVersion.isEmpty();
        // Version_vtl.ini itself has no key in the list, so it gets "0" unless the list names it.
        const QString version = data ? it->dataVersion : listVersions.value(it.key(), "0");
        const QByteArray kind = data ? "data" : it.key().startsWith("version_vtl.") ? "list" : "program";
        text += "file " + kind + ' ' + version.toUtf8() + ' ' + QByteArray::number(it->bytes.size()) + ' ' +
                QCryptographicHash::hash(it->bytes, QCryptographicHash::Sha256).toHex() + ' ' + it.key().toUtf8() +
                '\n';
    }
    // It is signed without being recorded, so the manifest never names itself and writing it does
    // not recurse.
    putOfAnotherRelease("version_vtl.manifest", text);
}

void SiteFolder::putUnsigned(const QString &name, const QByteArray &bytes)
{
    write(name, bytes);
    // An earlier signature is removed so it cannot still match.
    QFile::remove(path(name + ".sig"));
}

void SiteFolder::putSignature(const QString &name, const QByteArray &signature)
{
    write(name + ".sig", signature);
}

void SiteFolder::tamper(const QString &name, const QByteArray &bytes)
{
    // The manifest keeps the old size and SHA-256, and the old signature stays, so both now
    // disagree with the content.
    write(name, bytes);
}

void SiteFolder::putList(const QString &moduls, const QMap<QString, QString> &versions)
{
    QByteArray text = "[VERSION]\nmoduls=" + moduls.toUtf8() + "\n";
    for (auto it = versions.begin(); it != versions.end(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    // Set before put() so the manifest it writes already carries these versions for every entry.
    listVersions = versions;
    put(QStringLiteral("version_vtl.ini"), text);
}

void SiteFolder::putInstallerVersion(const QString &version)
{
    put(QStringLiteral("version_vtl.html"), version.toUtf8() + "\n");
}

QByteArray programBytes(const QString &name, const QString &version)
{
    // For "sales" and "201218.0" this is "#!/bin/sh\necho sales 201218.0\n".
    return "#!/bin/sh\necho " + name.toUtf8() + ' ' + version.toUtf8() + "\n";
}

void SiteFolder::putProgram(const QString &name, const QString &version)
{
    put(name, programBytes(name, version));
}

QByteArray SiteFolder::read(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SiteServer::SiteServer(const QString &root, const QStringList &cut, const QStringList &trickle,
                       const QStringList &flood, const QStringList &stream)
{
    // The system's python first: a version manager's shim on the path takes seconds to start.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        throw std::runtime_error("python3 is needed for the test's update site");
    // VTL_SOURCE_DIR is a string literal joined at compile time to the script path.
    QStringList arguments{QStringLiteral(VTL_SOURCE_DIR "/tests/installer/siteserver.py"), "--directory", root,
                          "--log", logDir.filePath(QStringLiteral("requests.log"))};
    for (const QString &name : cut)
        arguments << "--cut" << name;
    for (const QString &name : trickle)
        arguments << "--trickle" << name;
    for (const QString &name : flood)
        arguments << "--flood" << name;
    for (const QString &name : stream)
        arguments << "--stream" << name;
    // stderr goes to the test's stderr, which leaves stdout for the port line only.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(python, arguments);
    QDeadlineTimer deadline(20000);
    QByteArray output;
    // It polls every 100 ms until a full line arrives, the script exits or 20 seconds pass.
    while (!output.contains('\n') && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    if (!output.startsWith("port "))
        throw std::runtime_error("the test's update site did not start");
    // "port 41234\n" gives mid(5) "41234\n", which trims to 41234.
    port = output.mid(5).trimmed().toInt();
}

SiteServer::~SiteServer()
{
    // The server is killed and awaited so it does not outlive the test.
    process.kill();
    process.waitForFinished(5000);
}

QUrl SiteServer::base() const
{
    // The trailing slash makes relative file names resolve inside windows/.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/download/windows/").arg(port));
}

QStringList SiteServer::requests() const
{
    QFile log(logDir.filePath(QStringLiteral("requests.log")));
    // With no log yet, for example before any request, the result is empty.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line).replace(QLatin1String(" /download/windows/"), QLatin1String(" ")));
    }
    return lines;
}

int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The listener closes when `server` goes out of scope, so the returned port is one that was
    // free a moment ago.
    return server.serverPort();
}

ProgramFolder::ProgramFolder()
    : previous(QDir::currentPath())
{
    // previous is read in the initializer before the switch, and the destructor restores it.
    QDir::setCurrent(dir.path());
}

ProgramFolder::~ProgramFolder()
{
    QDir::setCurrent(previous);
}

QString ProgramFolder::filePath(const QString &name) const
{
    return QDir(dir.path()).filePath(name);
}

bool ProgramFolder::exists(const QString &name) const
{
    return QFileInfo::exists(filePath(name));
}

QByteArray ProgramFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProgramFolder::write(const QString &name, const QByteArray &bytes, bool executable) const
{
    QFile file(filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(bytes);
    file.close();
    // Permissions are set after close, so the written file is complete. The default makes scripts
    // runnable.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

QStringList ProgramFolder::files() const
{
    // Hidden includes dot files, and the names come sorted.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace installer::test
