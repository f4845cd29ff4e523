/*
 * Reads report template text into a ReportTemplate and writes one back. Reader, built on
 * ObjectXmlReader, checks the root, page, bands and objects in turn, hands attributes and children
 * it does not know to each element's Unknown, and enforces the read limits. Writer emits the known
 * fields first and then the kept unknown ones, so a template from a newer designer keeps what it
 * had. File helpers read with a size limit and write by replacing the file; pngBytes and frameText
 * produce attribute values for pictures and frames.
 */
#include "printing/engine/templatefile.h"

#include "printing/engine/objectxml.h"
#include "printing/engine/readlimits.h"

#include "common/privatefile.h"

#include <QBuffer>
#include <QFile>

namespace vtl::report {

// The message joins line, column and problem; they are also kept apart for callers that want them.
TemplateError::TemplateError(qint64 line, qint64 column, const QString &problem)
    : std::runtime_error(QStringLiteral("The report template does not parse: line %1, column %2: %3")
                             .arg(line)
                             .arg(column)
                             .arg(problem)
                             .toStdString())
    , m_line(line)
    , m_column(column)
    , m_problem(problem)
{
}

namespace {

class Reader : public ObjectXmlReader
{
public:
    explicit Reader(const QString &text) : ObjectXmlReader(text, QStringLiteral("template"))
    {
        // Text of only whitespace is refused before any XML is read.
        if (text.trimmed().isEmpty())
            fail(QStringLiteral("the template is empty"));
    }

    ReportTemplate read()
    {
        ReportTemplate result;
        if (!xml.readNextStartElement()) {
            // The reader's own check comes first, ahead of the plain empty message.
            check();
            fail(QStringLiteral("the template is empty"));
        }
        if (xml.name() != QLatin1String("report"))
            fail(QStringLiteral("the template starts with <%1> instead of <report>").arg(xml.name()));
        // Handlers cover the known attributes; any other goes into result.unknown.
        readAttributes(result.unknown, {
            {QStringLiteral("version"), [&](const QString &v) { result.version = int(number(v, QStringLiteral("version"))); }},
            {QStringLiteral("name"), [&](const QString &v) { result.name = v; }},
        });
        bool pageSeen = false;
        readChildren(result.unknown, [&](QStringView name) {
            // Only the first <page> is read as the page; a later one returns false and is kept
            // among the unknown children as read.
            if (name == QLatin1String("page") && !pageSeen) {
                pageSeen = true;
                result.page = readPage();
            } else if (name == QLatin1String("band")) {
                // The count includes the band about to be read, so the one beyond the limit is
                // refused before it is parsed.
                limitCount(result.bands.size() + 1, readLimits::bands, QStringLiteral("bands"));
                result.bands.append(readBand());
            } else {
                return false;
            }
            return true;
        });
        // Anything after the root element must still be well-formed (comments, blanks).
        while (!xml.atEnd())
            xml.readNext();
        check();
        return result;
    }

private:
    PageSetup readPage()
    {
        PageSetup page;
        bool widthGiven = false, heightGiven = false;
        // Attributes may come in any order, so the paper size is worked out only after all of them
        // are read.
        readAttributes(page.unknown, {
            {QStringLiteral("size"), [&](const QString &v) { page.size = v.trimmed(); }},
            {QStringLiteral("orientation"), [&](const QString &v) {
                // Trimmed and lowered first, so " Landscape " is accepted.
                const QString o = v.trimmed().toLower();
                if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
                    fail(QStringLiteral("\"%1\" is not portrait or landscape").arg(v));
                page.landscape = o == QLatin1String("landscape");
            }},
            {QStringLiteral("width"), [&](const QString &v) { page.width = size(v, QStringLiteral("width")); widthGiven = true; }},
            {QStringLiteral("height"), [&](const QString &v) { page.height = size(v, QStringLiteral("height")); heightGiven = true; }},
            {QStringLiteral("left"), [&](const QString &v) { page.left = size(v, QStringLiteral("left")); }},
            {QStringLiteral("top"), [&](const QString &v) { page.top = size(v, QStringLiteral("top")); }},
            {QStringLiteral("right"), [&](const QString &v) { page.right = size(v, QStringLiteral("right")); }},
            {QStringLiteral("bottom"), [&](const QString &v) { page.bottom = size(v, QStringLiteral("bottom")); }},
        });
        double width = 0, height = 0;
        // A named size overrides any width and height given: A4 landscape gives 297 x 210 whatever
        // the attributes said.
        if (paperSize(page.size, width, height)) {
            page.width = page.landscape ? height : width;
            page.height = page.landscape ? width : height;
        } else if (page.size.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
            if (!widthGiven || !heightGiven)
                fail(QStringLiteral("a custom page needs its width and height"));
        } else {
            fail(QStringLiteral("\"%1\" is not a paper size (A3, A4, A5, B5, Letter, Legal, Custom)").arg(page.size));
        }
        limitPaper(page.width, page.height);
        // At least 1 mm must remain each way: 210 wide with margins of 105 and 105 leaves 0 and
        // fails.
        if (page.width - page.left - page.right < 1 || page.height - page.top - page.bottom < 1)
            fail(QStringLiteral("the margins leave no room on the page"));
        // A page takes no children of its own; each one is kept as unknown.
        readChildren(page.unknown, [](QStringView) { return false; });
        return page;
    }

    Band readBand()
    {
        Band band;
        bool typed = false;
        readAttributes(band.unknown, {
            {QStringLiteral("type"), [&](const QString &v) {
                if (!bandTypeFromName(v.trimmed(), band.type))
                    fail(QStringLiteral("\"%1\" is not a band type").arg(v));
                typed = true;
            }},
            {QStringLiteral("height"), [&](const QString &v) { band.height = size(v, QStringLiteral("height")); }},
            {QStringLiteral("dataset"), [&](const QString &v) { band.dataset = v.trimmed(); }},
        });
        // Only the type is required; height keeps 10 mm and the dataset stays empty.
        if (!typed)
            fail(QStringLiteral("a <band> without a type"));
        readChildren(band.unknown, [&](QStringView name) {
            ReportObject object;
            // Children that name no object kind return false and are kept as unknown.
            if (!objectKind(name, object.kind))
                return false;
            // The per-page object limit also bounds the objects of one band.
            limitCount(band.objects.size() + 1, readLimits::objectsPerPage, QStringLiteral("objects in a band"));
            readObject(object);
            band.objects.append(std::move(object));
            return true;
        });
        return band;
    }
};

class Writer : public ObjectXmlWriter
{
public:
    explicit Writer(QString *out) : ObjectXmlWriter(out, Numbers::Millimetres) {}

    void write(const ReportTemplate &t)
    {
        // Kept unknown children are written after the page and bands, so they may not sit where
        // they were read.
        xml.writeStartElement(QStringLiteral("report"));
        xml.writeAttribute(QStringLiteral("version"), QString::number(t.version));
        if (!t.name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), t.name);
        attributes(t.unknown);
        writePage(t.page);
        for (const Band &band : t.bands)
            writeBand(band);
        children(t.unknown);
        xml.writeEndElement();
        xml.writeEndDocument();
    }

private:
    void writePage(const PageSetup &page)
    {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("size"), page.size);
        xml.writeAttribute(QStringLiteral("orientation"),
                           page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        double width = 0, height = 0;
        // Named sizes are rebuilt from the table on reading, so width and height are written only
        // for sizes outside it, Custom included.
        if (!paperSize(page.size, width, height)) {
            xml.writeAttribute(QStringLiteral("width"), numberText(page.width));
            xml.writeAttribute(QStringLiteral("height"), numberText(page.height));
        }
        xml.writeAttribute(QStringLiteral("left"), numberText(page.left));
        xml.writeAttribute(QStringLiteral("top"), numberText(page.top));
        xml.writeAttribute(QStringLiteral("right"), numberText(page.right));
        xml.writeAttribute(QStringLiteral("bottom"), numberText(page.bottom));
        attributes(page.unknown);
        children(page.unknown);
        xml.writeEndElement();
    }

    void writeBand(const Band &band)
    {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("type"), bandTypeName(band.type));
        xml.writeAttribute(QStringLiteral("height"), numberText(band.height));
        // An empty dataset is left out and reads back as empty.
        if (!band.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        attributes(band.unknown);
        for (const ReportObject &object : band.objects)
            writeObject(object);
        children(band.unknown);
        xml.writeEndElement();
    }
};

} // namespace

ReportTemplate parseTemplate(const QString &text)
{
    return Reader(text).read();
}

QString saveTemplate(const ReportTemplate &reportTemplate)
{
    QString text;
    Writer(&text).write(reportTemplate);
    return text;
}

QString readTemplateText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is reported with the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("The report template %1 cannot be read: %2").arg(path, file.errorString()).toStdString());
    // The file is read whole, so one beyond the largest template is not read at all.
    if (const QString why = readLimits::fileTooLarge(file.size()); !why.isEmpty())
        throw std::runtime_error(QStringLiteral("The report template %1 does not parse: %2").arg(path, why).toStdString());
    // The whole file is decoded as UTF-8 before parsing.
    return QString::fromUtf8(file.readAll());
}

ReportTemplate loadTemplateFile(const QString &path)
{
    return parseTemplate(readTemplateText(path));
}

void writeTemplateText(const QString &path, const QString &text)
{
    // Working files lie in the program folder: a link put in a file's place is refused,
    // never written through.
    vtl::writeFileReplacing(path, text.toUtf8());
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray png;
    // A null picture gives empty bytes.
    if (picture.isNull())
        return png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QString frameText(const Frame &frame)
{
    // All four sides are written as "1"; otherwise the letters come in the order l, t, r, b, so
    // left and bottom give "lb" and no side gives an empty text.
    if (frame.left && frame.top && frame.right && frame.bottom)
        return QStringLiteral("1");
    QString text;
    if (frame.left)
        text += u'l';
    if (frame.top)
        text += u't';
    if (frame.right)
        text += u'r';
    if (frame.bottom)
        text += u'b';
    return text;
}

} // namespace vtl::report
