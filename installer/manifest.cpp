/*
 * Turns manifest text into a release number and file entries, and checks downloaded bytes against
 * one entry. parse walks the lines, hands each "file" line to fileLine and uses find to refuse a
 * repeated name. Any malformed line throws std::runtime_error naming its 1-based line number.
 * names and mismatch read the parsed entries afterwards.
 */
#include "installer/manifest.h"

#include <QCryptographicHash>

#include <stdexcept>

namespace installer {

namespace {

[[noreturn]] void malformed(int line, const QString &why)
{
    throw std::runtime_error(QStringLiteral("line %1 of the manifest %2").arg(line).arg(why).toStdString());
}

// An empty text passes; fileLine checks the length of 64 first.
bool hexDigits(const QByteArray &text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// "file <kind> <version> <size> <sha256> <name>": the name is the rest of the line, so
// it may hold blanks.
ReleasedFile fileLine(const QByteArray &rest, int line)
{
    const QList<QByteArray> fields = rest.split(' ');
    if (fields.size() < 5)
        malformed(line, QStringLiteral("names no kind, version, size, SHA-256 and file"));
    ReleasedFile file;
    file.kind = QString::fromUtf8(fields[0]);
    file.version = QString::fromUtf8(fields[1]);
    bool sized = false;
    file.size = fields[2].toLongLong(&sized);
    if (!sized || file.size < 0)
        malformed(line, QStringLiteral("gives no size in bytes"));
    // Exactly 64 digits give fromHex the 32 raw bytes that mismatch compares with the SHA-256
    // result.
    if (fields[3].size() != 64 || !hexDigits(fields[3]))
        malformed(line, QStringLiteral("gives no SHA-256 of 64 hexadecimal digits"));
    file.sha256 = QByteArray::fromHex(fields[3]);
    // The name starts after the four fields and their four separating blanks, so it keeps any
    // inner blanks. For "program 201218.0 83456 <64 digits> my file" that is 7+8+5+64+4 = 88.
    const qsizetype nameStart = fields[0].size() + fields[1].size() + fields[2].size() + fields[3].size() + 4;
    file.name = QString::fromUtf8(rest.mid(nameStart));
    if (file.kind.isEmpty() || file.version.isEmpty() || file.name.isEmpty())
        malformed(line, QStringLiteral("names no kind, version, size, SHA-256 and file"));
    return file;
}

} // namespace

Manifest Manifest::parse(const QByteArray &text)
{
    Manifest manifest;
    bool numbered = false;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Drops a carriage return, so CRLF line ends parse like LF ones.
        if (line.endsWith('\r'))
            line.chop(1);
        // A line without a blank gives -1 here: the whole line becomes the keyword and rest stays
        // empty. Blank and "#" lines then match no keyword and are skipped.
        const qsizetype blank = line.indexOf(' ');
        const QByteArray keyword = line.left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (keyword == "release") {
            bool ok = false;
            manifest.number = rest.toULongLong(&ok);
            // A second release line is refused even when its number is valid.
            if (!ok || numbered)
                malformed(i + 1, QStringLiteral("gives no single release number"));
            numbered = true;
        } else if (keyword == "file") {
            ReleasedFile file = fileLine(rest, i + 1);
            // Refusing repeated names keeps find's single answer unambiguous.
            if (manifest.find(file.name))
                malformed(i + 1, QStringLiteral("names %1 a second time").arg(file.name));
            manifest.files.append(std::move(file));
        }
    }
    if (!numbered)
        throw std::runtime_error("the manifest gives no release number");
    return manifest;
}

const ReleasedFile *Manifest::find(const QString &name) const
{
    for (const ReleasedFile &file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

QStringList Manifest::names(const QString &kind) const
{
    QStringList result;
    for (const ReleasedFile &file : files) {
        if (file.kind == kind)
            result.append(file.name);
    }
    return result;
}

std::optional<QString> mismatch(const ReleasedFile &file, const QByteArray &bytes)
{
    // A size difference makes the && skip hashing; only equal size and equal digest count as the
    // release's file.
    if (bytes.size() == file.size && QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == file.sha256)
        return std::nullopt;
    return QStringLiteral("%1: not the file that this release names (another file, another version or changed bytes).")
        .arg(file.name);
}

} // namespace installer
