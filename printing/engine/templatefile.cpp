#include "printing/engine/templatefile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace vtl::report {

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

// Coordinates and sizes beyond this many millimetres are no paper's.
constexpr double largestMillimetres = 100000;

class Reader
{
public:
    explicit Reader(const QString &text) : xml(text)
    {
        // Prefixed names and their declarations stay plain names and attributes, so
        // that elements of other tools are kept exactly as written.
        xml.setNamespaceProcessing(false);
        if (text.trimmed().isEmpty())
            fail(QStringLiteral("the template is empty"));
    }

    ReportTemplate read()
    {
        ReportTemplate result;
        if (!xml.readNextStartElement()) {
            check();
            fail(QStringLiteral("the template is empty"));
        }
        if (xml.name() != QLatin1String("report"))
            fail(QStringLiteral("the template starts with <%1> instead of <report>").arg(xml.name()));
        readAttributes(result.unknown, {
            {QStringLiteral("version"), [&](const QString &v) { result.version = int(number(v, QStringLiteral("version"))); }},
            {QStringLiteral("name"), [&](const QString &v) { result.name = v; }},
        });
        bool pageSeen = false;
        readChildren(result.unknown, [&](QStringView name) {
            if (name == QLatin1String("page") && !pageSeen) {
                pageSeen = true;
                result.page = readPage();
            } else if (name == QLatin1String("band")) {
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
    using Handler = std::function<void(const QString &)>;
    using Handlers = QList<QPair<QString, Handler>>;

    [[noreturn]] void fail(const QString &problem) const
    {
        throw TemplateError(xml.lineNumber(), xml.columnNumber(), problem);
    }

    void check() const
    {
        if (xml.hasError() && xml.error() != QXmlStreamReader::NoError)
            fail(xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                     ? QStringLiteral("the text ends before the template does")
                     : xml.errorString());
    }

    double number(const QString &value, const QString &attribute) const
    {
        bool ok = false;
        const double result = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(result) || std::abs(result) > largestMillimetres)
            fail(QStringLiteral("\"%1\" is not a number for %2 of <%3>").arg(value, attribute, xml.name()));
        return result;
    }

    double size(const QString &value, const QString &attribute) const
    {
        const double result = number(value, attribute);
        if (result < 0)
            fail(QStringLiteral("%1 of <%2> is negative").arg(attribute, xml.name()));
        return result;
    }

    bool boolean(const QString &value, const QString &attribute) const
    {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v.isEmpty())
            return false;
        fail(QStringLiteral("\"%1\" is not 0 or 1 for %2 of <%3>").arg(value, attribute, xml.name()));
    }

    QColor colour(const QString &value, const QString &attribute) const
    {
        if (value.trimmed().isEmpty() || value.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return {};
        const QColor result = QColor::fromString(value.trimmed());
        if (!result.isValid())
            fail(QStringLiteral("\"%1\" is not a colour for %2 of <%3>").arg(value, attribute, xml.name()));
        return result;
    }

    Frame frame(const QString &value) const
    {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("all"))
            return {true, true, true, true};
        Frame result;
        if (v == QLatin1String("0") || v.isEmpty())
            return result;
        for (const QChar c : v) {
            switch (c.unicode()) {
            case 'l': result.left = true; break;
            case 't': result.top = true; break;
            case 'r': result.right = true; break;
            case 'b': result.bottom = true; break;
            default:
                fail(QStringLiteral("\"%1\" is not a frame (1, 0 or letters of ltrb)").arg(value));
            }
        }
        return result;
    }

    HAlign halign(const QString &value) const
    {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("left") || v.isEmpty())
            return HAlign::Left;
        if (v == QLatin1String("center") || v == QLatin1String("centre"))
            return HAlign::Center;
        if (v == QLatin1String("right"))
            return HAlign::Right;
        fail(QStringLiteral("\"%1\" is not left, center or right").arg(value));
    }

    VAlign valign(const QString &value) const
    {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("top") || v.isEmpty())
            return VAlign::Top;
        if (v == QLatin1String("center") || v == QLatin1String("centre"))
            return VAlign::Center;
        if (v == QLatin1String("bottom"))
            return VAlign::Bottom;
        fail(QStringLiteral("\"%1\" is not top, center or bottom").arg(value));
    }

    // Runs the handler of each known attribute and keeps the others.
    void readAttributes(Unknown &unknown, const Handlers &handlers)
    {
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const QString name = attribute.qualifiedName().toString();
            const QString value = attribute.value().toString();
            bool known = false;
            for (const auto &[handledName, handler] : handlers) {
                if (handledName == name) {
                    handler(value);
                    known = true;
                    break;
                }
            }
            if (!known)
                unknown.attributes.append({name, value});
        }
    }

    // Reads the content of the current element up to its end: `child` takes the
    // elements it knows (and reads them to their end), the others are kept; text is
    // passed to `text` when given.
    void readChildren(Unknown &unknown, const std::function<bool(QStringView)> &child,
                      QString *text = nullptr)
    {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                return;
            if (xml.isStartElement()) {
                const QString name = xml.name().toString();
                if (!child(name))
                    unknown.children.push_back(readUnknown());
            } else if (text && (xml.isCharacters() || xml.isCDATA())) {
                text->append(xml.text());
            }
        }
        check();
        fail(QStringLiteral("the text ends before the template does"));
    }

    XmlElement readUnknown()
    {
        XmlElement element;
        element.name = xml.qualifiedName().toString();
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            element.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                return element;
            if (xml.isStartElement())
                element.children.push_back(readUnknown());
            else if (xml.isCharacters() && !xml.isWhitespace())
                element.text.append(xml.text());
        }
        check();
        fail(QStringLiteral("the text ends before the template does"));
    }

    PageSetup readPage()
    {
        PageSetup page;
        bool widthGiven = false, heightGiven = false;
        readAttributes(page.unknown, {
            {QStringLiteral("size"), [&](const QString &v) { page.size = v.trimmed(); }},
            {QStringLiteral("orientation"), [&](const QString &v) {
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
        if (paperSize(page.size, width, height)) {
            page.width = page.landscape ? height : width;
            page.height = page.landscape ? width : height;
        } else if (page.size.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
            if (!widthGiven || !heightGiven)
                fail(QStringLiteral("a custom page needs its width and height"));
        } else {
            fail(QStringLiteral("\"%1\" is not a paper size (A3, A4, A5, B5, Letter, Legal, Custom)").arg(page.size));
        }
        if (page.width - page.left - page.right < 1 || page.height - page.top - page.bottom < 1)
            fail(QStringLiteral("the margins leave no room on the page"));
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
        if (!typed)
            fail(QStringLiteral("a <band> without a type"));
        readChildren(band.unknown, [&](QStringView name) {
            ReportObject object;
            if (name == QLatin1String("text"))
                object.kind = ReportObject::Kind::Text;
            else if (name == QLatin1String("line"))
                object.kind = ReportObject::Kind::Line;
            else if (name == QLatin1String("rect"))
                object.kind = ReportObject::Kind::Rect;
            else if (name == QLatin1String("image"))
                object.kind = ReportObject::Kind::Image;
            else
                return false;
            readObject(object);
            band.objects.append(std::move(object));
            return true;
        });
        return band;
    }

    void readObject(ReportObject &o)
    {
        TextStyle &s = o.style;
        auto mm = [&](double &target, const char *name) {
            return QPair<QString, Handler>(QString::fromLatin1(name),
                                           [&, name](const QString &v) { target = number(v, QString::fromLatin1(name)); });
        };
        auto extent = [&](double &target, const char *name) {
            return QPair<QString, Handler>(QString::fromLatin1(name),
                                           [&, name](const QString &v) { target = size(v, QString::fromLatin1(name)); });
        };
        Handlers handlers;
        if (o.kind == ReportObject::Kind::Line) {
            handlers = {mm(o.x, "x1"), mm(o.y, "y1"), mm(o.x2, "x2"), mm(o.y2, "y2"), extent(o.lineWidth, "width"),
                        {QStringLiteral("color"), [&](const QString &v) { o.lineColor = colour(v, QStringLiteral("color")); }}};
        } else {
            handlers = {mm(o.x, "x"), mm(o.y, "y"), extent(o.w, "w"), extent(o.h, "h")};
        }
        if (o.kind == ReportObject::Kind::Text) {
            handlers += Handlers{
                {QStringLiteral("font"), [&](const QString &v) { s.font = v.trimmed(); }},
                {QStringLiteral("size"), [&](const QString &v) {
                    s.size = size(v, QStringLiteral("size"));
                    if (s.size < 1 || s.size > 500)
                        fail(QStringLiteral("a font size of %1 points").arg(v));
                }},
                {QStringLiteral("bold"), [&](const QString &v) { s.bold = boolean(v, QStringLiteral("bold")); }},
                {QStringLiteral("italic"), [&](const QString &v) { s.italic = boolean(v, QStringLiteral("italic")); }},
                {QStringLiteral("underline"), [&](const QString &v) { s.underline = boolean(v, QStringLiteral("underline")); }},
                {QStringLiteral("align"), [&](const QString &v) { s.align = halign(v); }},
                {QStringLiteral("valign"), [&](const QString &v) { s.valign = valign(v); }},
                {QStringLiteral("wrap"), [&](const QString &v) { s.wrap = boolean(v, QStringLiteral("wrap")); }},
                {QStringLiteral("frame"), [&](const QString &v) { s.frame = frame(v); }},
                {QStringLiteral("framewidth"), [&](const QString &v) { s.frameWidth = size(v, QStringLiteral("framewidth")); }},
                {QStringLiteral("color"), [&](const QString &v) { s.color = colour(v, QStringLiteral("color")); }},
                {QStringLiteral("bg"), [&](const QString &v) { s.background = colour(v, QStringLiteral("bg")); }},
            };
        } else if (o.kind == ReportObject::Kind::Rect) {
            handlers += Handlers{
                extent(o.lineWidth, "width"),
                {QStringLiteral("color"), [&](const QString &v) { o.lineColor = colour(v, QStringLiteral("color")); }},
                {QStringLiteral("bg"), [&](const QString &v) { o.fill = colour(v, QStringLiteral("bg")); }},
            };
        } else if (o.kind == ReportObject::Kind::Image) {
            handlers += Handlers{
                {QStringLiteral("field"), [&](const QString &v) { o.pictureField = v.trimmed(); }},
                {QStringLiteral("keepaspect"), [&](const QString &v) { o.keepAspect = boolean(v, QStringLiteral("keepaspect")); }},
            };
        }
        readAttributes(o.unknown, handlers);
        QString text;
        readChildren(o.unknown, [](QStringView) { return false; }, &text);
        if (o.kind == ReportObject::Kind::Text)
            o.text = text;
        else if (o.kind == ReportObject::Kind::Image)
            o.picture = QByteArray::fromBase64(text.trimmed().toLatin1());
    }

    QXmlStreamReader xml;
};

QString mmText(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString colourText(const QColor &colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb) : QStringLiteral("none");
}

class Writer
{
public:
    explicit Writer(QString *out) : xml(out) { xml.setAutoFormatting(true); }

    void write(const ReportTemplate &t)
    {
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
    void attributes(const Unknown &unknown)
    {
        for (const auto &[name, value] : unknown.attributes)
            xml.writeAttribute(name, value);
    }

    void children(const Unknown &unknown)
    {
        for (const XmlElement &element : unknown.children)
            writeElement(element);
    }

    void writeElement(const XmlElement &element)
    {
        xml.writeStartElement(element.name);
        for (const auto &[name, value] : element.attributes)
            xml.writeAttribute(name, value);
        if (!element.text.isEmpty())
            xml.writeCharacters(element.text);
        for (const XmlElement &child : element.children)
            writeElement(child);
        xml.writeEndElement();
    }

    void writePage(const PageSetup &page)
    {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("size"), page.size);
        xml.writeAttribute(QStringLiteral("orientation"),
                           page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        double width = 0, height = 0;
        if (!paperSize(page.size, width, height)) {
            xml.writeAttribute(QStringLiteral("width"), mmText(page.width));
            xml.writeAttribute(QStringLiteral("height"), mmText(page.height));
        }
        xml.writeAttribute(QStringLiteral("left"), mmText(page.left));
        xml.writeAttribute(QStringLiteral("top"), mmText(page.top));
        xml.writeAttribute(QStringLiteral("right"), mmText(page.right));
        xml.writeAttribute(QStringLiteral("bottom"), mmText(page.bottom));
        attributes(page.unknown);
        children(page.unknown);
        xml.writeEndElement();
    }

    void writeBand(const Band &band)
    {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("type"), bandTypeName(band.type));
        xml.writeAttribute(QStringLiteral("height"), mmText(band.height));
        if (!band.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), band.dataset);
        attributes(band.unknown);
        for (const ReportObject &object : band.objects)
            writeObject(object);
        children(band.unknown);
        xml.writeEndElement();
    }

    void writeObject(const ReportObject &o)
    {
        static const ReportObject defaults;
        const TextStyle &s = o.style;
        const TextStyle &d = defaults.style;
        switch (o.kind) {
        case ReportObject::Kind::Text: xml.writeStartElement(QStringLiteral("text")); break;
        case ReportObject::Kind::Line: xml.writeStartElement(QStringLiteral("line")); break;
        case ReportObject::Kind::Rect: xml.writeStartElement(QStringLiteral("rect")); break;
        case ReportObject::Kind::Image: xml.writeStartElement(QStringLiteral("image")); break;
        }
        if (o.kind == ReportObject::Kind::Line) {
            xml.writeAttribute(QStringLiteral("x1"), mmText(o.x));
            xml.writeAttribute(QStringLiteral("y1"), mmText(o.y));
            xml.writeAttribute(QStringLiteral("x2"), mmText(o.x2));
            xml.writeAttribute(QStringLiteral("y2"), mmText(o.y2));
        } else {
            xml.writeAttribute(QStringLiteral("x"), mmText(o.x));
            xml.writeAttribute(QStringLiteral("y"), mmText(o.y));
            xml.writeAttribute(QStringLiteral("w"), mmText(o.w));
            xml.writeAttribute(QStringLiteral("h"), mmText(o.h));
        }
        if (o.kind == ReportObject::Kind::Text) {
            if (s.font != d.font)
                xml.writeAttribute(QStringLiteral("font"), s.font);
            if (s.size != d.size)
                xml.writeAttribute(QStringLiteral("size"), mmText(s.size));
            flag(QStringLiteral("bold"), s.bold);
            flag(QStringLiteral("italic"), s.italic);
            flag(QStringLiteral("underline"), s.underline);
            if (s.align == HAlign::Center)
                xml.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
            else if (s.align == HAlign::Right)
                xml.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
            if (s.valign == VAlign::Center)
                xml.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
            else if (s.valign == VAlign::Bottom)
                xml.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
            flag(QStringLiteral("wrap"), s.wrap);
            if (s.frame.any())
                xml.writeAttribute(QStringLiteral("frame"), frameText(s.frame));
            if (s.frameWidth != d.frameWidth)
                xml.writeAttribute(QStringLiteral("framewidth"), mmText(s.frameWidth));
            if (s.color != d.color)
                xml.writeAttribute(QStringLiteral("color"), colourText(s.color));
            if (s.background.isValid())
                xml.writeAttribute(QStringLiteral("bg"), colourText(s.background));
        } else if (o.kind == ReportObject::Kind::Line || o.kind == ReportObject::Kind::Rect) {
            if (o.lineWidth != defaults.lineWidth)
                xml.writeAttribute(QStringLiteral("width"), mmText(o.lineWidth));
            if (o.lineColor != defaults.lineColor)
                xml.writeAttribute(QStringLiteral("color"), colourText(o.lineColor));
            if (o.kind == ReportObject::Kind::Rect && o.fill.isValid())
                xml.writeAttribute(QStringLiteral("bg"), colourText(o.fill));
        } else {
            if (!o.pictureField.isEmpty())
                xml.writeAttribute(QStringLiteral("field"), o.pictureField);
            if (!o.keepAspect)
                xml.writeAttribute(QStringLiteral("keepaspect"), QStringLiteral("0"));
        }
        attributes(o.unknown);
        if (o.kind == ReportObject::Kind::Text && !o.text.isEmpty())
            xml.writeCharacters(o.text);
        else if (o.kind == ReportObject::Kind::Image && !o.picture.isEmpty())
            xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
        children(o.unknown);
        xml.writeEndElement();
    }

    void flag(const QString &name, bool value)
    {
        if (value)
            xml.writeAttribute(name, QStringLiteral("1"));
    }

    QXmlStreamWriter xml;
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
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("The report template %1 cannot be read: %2").arg(path, file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

ReportTemplate loadTemplateFile(const QString &path)
{
    return parseTemplate(readTemplateText(path));
}

void writeTemplateText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("The report template %1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}

QString frameText(const Frame &frame)
{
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
