/*
 * Saves a prepared report as XML and loads it back. The root element holds the format version, the
 * name, the paper size and the orientation, with one page element per page holding that page's
 * placed items. Writer turns each item into a ReportObject so that the shared object writing of
 * ObjectXmlWriter is reused, writing exact numbers and adding a clip attribute. Reader does the
 * reverse through ObjectXmlReader, rebuilds PreparedItems and enforces readLimits on paper, pages,
 * objects per page and picture pixels. The file functions wrap these with QSaveFile and QFile and
 * turn a TemplateError into std::runtime_error with the path, line and column.
 */
#include "printing/engine/preparedfile.h"

#include "printing/engine/objectxml.h"
#include "printing/engine/readlimits.h"
#include "printing/engine/templatefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <stdexcept>

namespace vtl::report {

namespace {

const QString rootName = QStringLiteral("preparedreport");
const QString pageName = QStringLiteral("page");
const QString clipName = QStringLiteral("clip");
// Written on the root element. The reader rejects any file whose version number is greater than
// this.
constexpr int formatVersion = 1;

// A placed item in the shape of a template object, so that both files share one
// writing and reading of objects; coordinates are the paper's, not a band's.
ReportObject objectOf(const PreparedItem &item)
{
    ReportObject o;
    o.kind = item.kind;
    // A line keeps both of its endpoints in x, y, x2 and y2. Every other kind uses the rectangle's
    // position and size.
    if (item.kind == ReportObject::Kind::Line) {
        o.x = item.line.x1();
        o.y = item.line.y1();
        o.x2 = item.line.x2();
        o.y2 = item.line.y2();
    } else {
        o.x = item.rect.x();
        o.y = item.rect.y();
        o.w = item.rect.width();
        o.h = item.rect.height();
    }
    o.text = item.text();
    o.style = item.style;
    o.lineWidth = item.lineWidth;
    o.lineColor = item.lineColor;
    o.fill = item.fill;
    o.keepAspect = item.keepAspect;
    // The picture is stored as PNG bytes, which the reader decodes again in picture().
    o.picture = pngBytes(item.picture);
    return o;
}

class Writer : public ObjectXmlWriter
{
public:
    // Exact numbers make each coordinate read back as the same double, so a reloaded report is
    // placed identically.
    explicit Writer(QString *out) : ObjectXmlWriter(out, Numbers::Exact) {}

    void write(const PreparedReport &report)
    {
        xml.writeStartElement(rootName);
        xml.writeAttribute(QStringLiteral("version"), QString::number(formatVersion));
        // An empty name is left out, and the reader then keeps the report's default name.
        if (!report.name.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), report.name);
        xml.writeAttribute(QStringLiteral("width"), numberText(report.paperSize.width()));
        xml.writeAttribute(QStringLiteral("height"), numberText(report.paperSize.height()));
        if (report.landscape)
            xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        for (const PreparedPage &page : report.pages) {
            xml.writeStartElement(pageName);
            for (const PreparedItem &item : page.items) {
                Attributes extra;
                // The clip attribute is written only when it is set. Without it, the reader leaves
                // item.clip at PreparedItem's default.
                if (item.clip)
                    extra.append({clipName, QStringLiteral("1")});
                writeObject(objectOf(item), extra);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
    }
};

class Reader : public ObjectXmlReader
{
public:
    explicit Reader(const QString &text) : ObjectXmlReader(text, QStringLiteral("prepared report")) {}

    PreparedReport read()
    {
        PreparedReport report;
        // When no start element is found, check() first reports broken XML; only well-formed text
        // without elements is called empty.
        if (!xml.readNextStartElement()) {
            check();
            fail(QStringLiteral("the file is empty"));
        }
        if (xml.name() != rootName)
            fail(QStringLiteral("it starts with <%1> instead of <%2>").arg(xml.name(), rootName));
        // Unknown root attributes and any child that is not a page are collected here and then
        // dropped.
        Unknown ignored;
        bool landscape = false;
        double width = 0, height = 0;
        readAttributes(ignored, {
            {QStringLiteral("version"), [&](const QString &v) {
                // The version is compared as a number, and a file with no version attribute passes
                // this check.
                if (number(v, QStringLiteral("version")) > formatVersion)
                    fail(QStringLiteral("it was written by a newer version of the program (format %1)").arg(v));
            }},
            {QStringLiteral("name"), [&](const QString &v) { report.name = v; }},
            {QStringLiteral("width"), [&](const QString &v) { width = size(v, QStringLiteral("width")); }},
            {QStringLiteral("height"), [&](const QString &v) { height = size(v, QStringLiteral("height")); }},
            {QStringLiteral("orientation"), [&](const QString &v) { landscape = v.trimmed() == QLatin1String("landscape"); }},
        });
        // Missing width or height attributes leave 0, so they fail here like any size below 1 mm.
        if (width < 1 || height < 1)
            fail(QStringLiteral("the paper has no width or height"));
        limitPaper(width, height);
        report.paperSize = {width, height};
        report.landscape = landscape;
        readChildren(ignored, [&](QStringView name) {
            if (name != pageName)
                return false;
            // The count including this page is checked before the page is read, so the page over
            // the limit fails before its content is parsed.
            limitCount(report.pages.size() + 1, readLimits::pages, QStringLiteral("pages"));
            report.pages.append(readPage());
            return true;
        });
        // The tokens after the root are read as well, so check() also reports broken XML after the
        // root element.
        while (!xml.atEnd())
            xml.readNext();
        check();
        return report;
    }

private:
    PreparedPage readPage()
    {
        PreparedPage page;
        Unknown ignored;
        readChildren(ignored, [&](QStringView name) {
            ReportObject o;
            // Returning false makes readChildren keep an element that is not an object instead of
            // reading it as an item.
            if (!objectKind(name, o.kind))
                return false;
            limitCount(page.items.size() + 1, readLimits::objectsPerPage, QStringLiteral("objects on a page"));
            PreparedItem item;
            readObject(o, {{clipName, [&](const QString &v) { item.clip = boolean(v, clipName); }}});
            item.kind = o.kind;
            item.style = o.style;
            item.lineWidth = o.lineWidth;
            item.lineColor = o.lineColor;
            item.fill = o.fill;
            item.keepAspect = o.keepAspect;
            if (o.kind == ReportObject::Kind::Line) {
                item.line = QLineF(o.x, o.y, o.x2, o.y2);
                // A line's rectangle is the normalized bounding box of its endpoints. For example,
                // (50,10)-(20,30) gives x 20, y 10, width 30 and height 20.
                item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
            } else {
                item.rect = QRectF(o.x, o.y, o.w, o.h);
            }
            if (o.kind == ReportObject::Kind::Text)
                item.lines = o.text.split(u'\n');
            if (!o.picture.isEmpty())
                item.picture = picture(o.picture);
            page.items.append(std::move(item));
            return true;
        });
        return page;
    }

    // A PNG is small for its pixels when they repeat, so its size says nothing of the
    // memory it takes: the pixels are counted before the picture is decoded.
    QImage picture(const QByteArray &png)
    {
        QBuffer buffer;
        buffer.setData(png);
        QImageReader reader(&buffer, "PNG");
        // reader.size() reads only the PNG header, so the limits are checked before any pixel is
        // decoded.
        const QSize size = reader.size();
        const qint64 pixels = qint64(size.width()) * size.height();
        if (pixels > readLimits::picturePixels)
            fail(QStringLiteral("a picture of %1 x %2 pixels, more than the %3 read")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(readLimits::picturePixels));
        // The total counts the pixels of every picture this Reader has read, across all pages of
        // the file.
        m_pixels += pixels;
        if (m_pixels > readLimits::allPicturePixels)
            fail(QStringLiteral("its pictures hold more than %1 pixels").arg(readLimits::allPicturePixels));
        QImage image;
        if (!reader.read(&image))
            fail(QStringLiteral("the picture of an <image> is damaged"));
        return image;
    }

    qint64 m_pixels = 0;
};

} // namespace

QString preparedReportText(const PreparedReport &report)
{
    QString text;
    Writer(&text).write(report);
    return text;
}

PreparedReport parsePreparedReport(const QString &text)
{
    return Reader(text).read();
}

void savePreparedReport(const PreparedReport &report, const QString &path)
{
    QSaveFile file(path);
    // Every byte must be written and commit must succeed. Until commit, the existing file at path
    // is left unchanged.
    const QByteArray bytes = preparedReportText(report).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}

PreparedReport loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()).toStdString());
    // The file is read whole, so one beyond the largest report is not read at all.
    if (const QString why = readLimits::fileTooLarge(file.size()); !why.isEmpty())
        throw std::runtime_error(QStringLiteral("The file %1 is not a prepared report: %2").arg(path, why).toStdString());
    // Only a TemplateError is rewritten to name the file, line and column; any other exception
    // passes through as it is.
    try {
        return parsePreparedReport(QString::fromUtf8(file.readAll()));
    } catch (const TemplateError &error) {
        throw std::runtime_error(QStringLiteral("The file %1 is not a prepared report: line %2, column %3: %4")
                                     .arg(path)
                                     .arg(error.line())
                                     .arg(error.column())
                                     .arg(error.problem())
                                     .toStdString());
    }
}

} // namespace vtl::report
