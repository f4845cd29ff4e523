/*
 * Reads and writes the XML form of report objects: text, line, rectangle and picture.
 * ObjectXmlReader drives a QXmlStreamReader element by element. readAttributes hands each
 * attribute name to a handler lambda, and readChildren and readUnknown walk the child content.
 * Anything not recognised is stored in an Unknown so that ObjectXmlWriter can write it back. Every
 * failure throws TemplateError with the reader's current line and column. Each Level counts
 * nesting depth and elements against the read limits. The writer always writes the coordinates,
 * but writes style attributes only where they differ from a default ReportObject, followed by the
 * extra and kept attributes, the text or base64 picture, and the kept children.
 */
#include "printing/engine/objectxml.h"

#include "printing/engine/readlimits.h"
#include "printing/engine/templatefile.h"

#include <QLocale>

#include <cmath>

namespace vtl::report {

namespace {

// Coordinates and sizes beyond this many millimetres are no paper's.
constexpr double largestMillimetres = 100000;

} // namespace

ObjectXmlReader::ObjectXmlReader(const QString &text, const QString &document) : xml(text), m_document(document)
{
    // Prefixed names and their declarations stay plain names and attributes, so
    // that elements of other tools are kept exactly as written.
    xml.setNamespaceProcessing(false);
    if (text.size() > readLimits::documentBytes)
        throw TemplateError(1, 1, QStringLiteral("the %1 holds %2 characters, more than the %3 read")
                                      .arg(document)
                                      .arg(text.size())
                                      .arg(readLimits::documentBytes));
}

// A guard that each read of an element creates, counting one more nesting level and one more
// element.
ObjectXmlReader::Level::Level(ObjectXmlReader &reader) : m_reader(reader)
{
    ++m_reader.m_depth;
    if (m_reader.m_depth > readLimits::nesting) {
        // When a constructor throws, that object's destructor never runs, so the depth raised just
        // above must be restored by hand before failing.
        --m_reader.m_depth;
        m_reader.fail(QStringLiteral("the elements are nested more than %1 deep").arg(readLimits::nesting));
    }
    // The element count is only ever raised, so it limits the elements of the whole document, not
    // of one branch.
    m_reader.limitCount(++m_reader.m_elements, readLimits::elements, QStringLiteral("elements"));
}

// Only a count above the limit fails; exactly the limit is accepted.
void ObjectXmlReader::limitCount(qsizetype count, qsizetype limit, const QString &what) const
{
    if (count > limit)
        fail(QStringLiteral("it holds more than %1 %2").arg(limit).arg(what));
}

// Only the upper bound is checked here; negative sizes are rejected by size().
void ObjectXmlReader::limitPaper(double width, double height) const
{
    if (width > readLimits::paperMillimetres || height > readLimits::paperMillimetres)
        fail(QStringLiteral("a paper of %1 x %2 mm is larger than the %3 mm a side read")
                 .arg(width)
                 .arg(height)
                 .arg(readLimits::paperMillimetres));
}

// Never returns, which is why boolean(), halign() and valign() may end in a call to it without a
// return.
void ObjectXmlReader::fail(const QString &problem) const
{
    throw TemplateError(xml.lineNumber(), xml.columnNumber(), problem);
}

void ObjectXmlReader::check() const
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::NoError) {
        // A premature end gets a message naming the document instead of the stream reader's own
        // text.
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            failTruncated();
        fail(xml.errorString());
    }
}

void ObjectXmlReader::failTruncated() const
{
    fail(QStringLiteral("the text ends before the %1 does").arg(m_document));
}

double ObjectXmlReader::number(const QString &value, const QString &attribute) const
{
    bool ok = false;
    const double result = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(result) || std::abs(result) > largestMillimetres)
        fail(QStringLiteral("\"%1\" is not a number for %2 of <%3>").arg(value, attribute, xml.name()));
    return result;
}

// Zero is accepted; only values below zero fail.
double ObjectXmlReader::size(const QString &value, const QString &attribute) const
{
    const double result = number(value, attribute);
    if (result < 0)
        fail(QStringLiteral("%1 of <%2> is negative").arg(attribute, xml.name()));
    return result;
}

// Case is ignored, and a present but empty value means false. Example: "Yes" gives true, while "2"
// fails.
bool ObjectXmlReader::boolean(const QString &value, const QString &attribute) const
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v.isEmpty())
        return false;
    fail(QStringLiteral("\"%1\" is not 0 or 1 for %2 of <%3>").arg(value, attribute, xml.name()));
}

// An empty value or "none" (in any case) yields an invalid QColor, meaning no colour. colourText
// writes an invalid colour as "none", so it reads back the same.
QColor ObjectXmlReader::colour(const QString &value, const QString &attribute) const
{
    if (value.trimmed().isEmpty() || value.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    const QColor result = QColor::fromString(value.trimmed());
    if (!result.isValid())
        fail(QStringLiteral("\"%1\" is not a colour for %2 of <%3>").arg(value, attribute, xml.name()));
    return result;
}

// "1" and "all" are tested before the letters. Letters may come in any order or repeat, for
// example "tb" frames top and bottom. In "lx", the x fails after left has already been set.
Frame ObjectXmlReader::frame(const QString &value) const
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

// An empty value means left; both spellings of centre are accepted.
HAlign ObjectXmlReader::halign(const QString &value) const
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

// An empty value means top; as with halign, both spellings of centre are accepted.
VAlign ObjectXmlReader::valign(const QString &value) const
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

void ObjectXmlReader::readAttributes(Unknown &unknown, const Handlers &handlers)
{
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        // Namespace processing is off, so the name includes any prefix, for example "a:b", and
        // only an exact match selects a handler.
        const QString name = attribute.qualifiedName().toString();
        const QString value = attribute.value().toString();
        bool known = false;
        // The first handler with a matching name wins, so a kind's own handler shadows one of the
        // same name added later as extra.
        for (const auto &[handledName, handler] : handlers) {
            if (handledName == name) {
                handler(value);
                known = true;
                break;
            }
        }
        // Unknown attributes are kept in document order so that they can be written back as read.
        if (!known)
            unknown.attributes.append({name, value});
    }
}

// Must be called on a start element and reads until that element's end. Every child element is
// consumed whole, either by the callback or by readUnknown, so the first end element met here is
// this element's own. A callback that accepts a child must therefore read it to its end.
void ObjectXmlReader::readChildren(Unknown &unknown, const std::function<bool(QStringView)> &child, QString *text)
{
    const Level level(*this);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            return;
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (!child(name))
                unknown.children.push_back(readUnknown());
        } else if (text && (xml.isCharacters() || xml.isCDATA())) {
            // All character data is collected, including whitespace between children.
            text->append(xml.text());
        }
    }
    // The stream ended without this element's end: check() reports a parse error if there is one,
    // otherwise failTruncated() throws.
    check();
    failTruncated();
}

// Copies an element nobody handles, with its qualified name, attributes, children and text, so it
// can be written back unchanged in structure.
XmlElement ObjectXmlReader::readUnknown()
{
    const Level level(*this);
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
    failTruncated();
}

// On an unknown name, kind is left untouched and false is returned.
bool ObjectXmlReader::objectKind(QStringView name, ReportObject::Kind &kind)
{
    if (name == QLatin1String("text"))
        kind = ReportObject::Kind::Text;
    else if (name == QLatin1String("line"))
        kind = ReportObject::Kind::Line;
    else if (name == QLatin1String("rect"))
        kind = ReportObject::Kind::Rect;
    else if (name == QLatin1String("image"))
        kind = ReportObject::Kind::Image;
    else
        return false;
    return true;
}

void ObjectXmlReader::readObject(ReportObject &o, const Handlers &extra)
{
    TextStyle &s = o.style;
    // The handlers capture references to o and s; they are only called within this readObject
    // call, while those references are valid. mm() accepts negative coordinates, but extent()
    // rejects negative widths and heights.
    auto mm = [&](double &target, const char *name) {
        return QPair<QString, Handler>(QString::fromLatin1(name),
                                       [&, name](const QString &v) { target = number(v, QString::fromLatin1(name)); });
    };
    auto extent = [&](double &target, const char *name) {
        return QPair<QString, Handler>(QString::fromLatin1(name),
                                       [&, name](const QString &v) { target = size(v, QString::fromLatin1(name)); });
    };
    Handlers handlers;
    // For a line, "width" is the stroke width; for the other kinds, "w" and "h" give the box.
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
                // The accepted font sizes run from 1 to 500 points inclusive.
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
    // The extra handlers come after the kind's own, so for a shared name the kind's own handler is
    // used.
    readAttributes(o.unknown, handlers + extra);
    QString text;
    // The callback refuses every child element, so all of them are kept in unknown, and text
    // gathers the character data between them.
    readChildren(o.unknown, [](QStringView) { return false; }, &text);
    // Text collected for a line or a rectangle is dropped.
    if (o.kind == ReportObject::Kind::Text)
        o.text = text;
    else if (o.kind == ReportObject::Kind::Image) {
        // Base64 takes four characters for three bytes.
        if (text.size() / 4 * 3 > readLimits::pictureBytes)
            fail(QStringLiteral("a picture of more than %1 bytes").arg(readLimits::pictureBytes));
        o.picture = QByteArray::fromBase64(text.trimmed().toLatin1());
    }
}

ObjectXmlWriter::ObjectXmlWriter(QString *out, Numbers numbers) : xml(out), m_numbers(numbers)
{
    // Auto-formatting adds indentation and line breaks between elements, which readUnknown ignores
    // on reading back.
    xml.setAutoFormatting(true);
}

QString ObjectXmlWriter::numberText(double value) const
{
    if (m_numbers == Numbers::Exact)
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', QLocale::FloatingPointShortest);
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void ObjectXmlWriter::attributes(const Unknown &unknown)
{
    for (const auto &[name, value] : unknown.attributes)
        xml.writeAttribute(name, value);
}

void ObjectXmlWriter::children(const Unknown &unknown)
{
    for (const XmlElement &element : unknown.children)
        writeElement(element);
}

// The text is written before all the children, so text that stood between child elements comes
// back joined in front of them.
void ObjectXmlWriter::writeElement(const XmlElement &element)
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

// Each style attribute is compared with a default-constructed ReportObject, created once, and an
// attribute equal to its default is left out, so reading it back keeps the default.
void ObjectXmlWriter::writeObject(const ReportObject &o, const Attributes &extra)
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
    // Coordinates are written for every object, even when they equal the defaults.
    if (o.kind == ReportObject::Kind::Line) {
        xml.writeAttribute(QStringLiteral("x1"), numberText(o.x));
        xml.writeAttribute(QStringLiteral("y1"), numberText(o.y));
        xml.writeAttribute(QStringLiteral("x2"), numberText(o.x2));
        xml.writeAttribute(QStringLiteral("y2"), numberText(o.y2));
    } else {
        xml.writeAttribute(QStringLiteral("x"), numberText(o.x));
        xml.writeAttribute(QStringLiteral("y"), numberText(o.y));
        xml.writeAttribute(QStringLiteral("w"), numberText(o.w));
        xml.writeAttribute(QStringLiteral("h"), numberText(o.h));
    }
    if (o.kind == ReportObject::Kind::Text) {
        if (s.font != d.font)
            xml.writeAttribute(QStringLiteral("font"), s.font);
        if (s.size != d.size)
            xml.writeAttribute(QStringLiteral("size"), numberText(s.size));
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
        // A frame with no side set writes nothing, and frame() reads a missing value as no sides.
        if (s.frame.any())
            xml.writeAttribute(QStringLiteral("frame"), frameText(s.frame));
        if (s.frameWidth != d.frameWidth)
            xml.writeAttribute(QStringLiteral("framewidth"), numberText(s.frameWidth));
        if (s.color != d.color)
            xml.writeAttribute(QStringLiteral("color"), colourText(s.color));
        if (s.background.isValid())
            xml.writeAttribute(QStringLiteral("bg"), colourText(s.background));
    } else if (o.kind == ReportObject::Kind::Line || o.kind == ReportObject::Kind::Rect) {
        if (o.lineWidth != defaults.lineWidth)
            xml.writeAttribute(QStringLiteral("width"), numberText(o.lineWidth));
        if (o.lineColor != defaults.lineColor)
            xml.writeAttribute(QStringLiteral("color"), colourText(o.lineColor));
        if (o.kind == ReportObject::Kind::Rect && o.fill.isValid())
            xml.writeAttribute(QStringLiteral("bg"), colourText(o.fill));
    } else {
        if (!o.pictureField.isEmpty())
            xml.writeAttribute(QStringLiteral("field"), o.pictureField);
        // keepaspect is written only when it is off, as "0".
        if (!o.keepAspect)
            xml.writeAttribute(QStringLiteral("keepaspect"), QStringLiteral("0"));
    }
    // The extra attributes follow the object's own and precede the kept unknown ones. All
    // attributes must be written before any characters or child elements.
    for (const auto &[name, value] : extra)
        xml.writeAttribute(name, value);
    attributes(o.unknown);
    if (o.kind == ReportObject::Kind::Text && !o.text.isEmpty())
        xml.writeCharacters(o.text);
    else if (o.kind == ReportObject::Kind::Image && !o.picture.isEmpty())
        xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
    children(o.unknown);
    xml.writeEndElement();
}

// A false flag writes nothing, so reading it back leaves the object's default in place.
void ObjectXmlWriter::flag(const QString &name, bool value)
{
    if (value)
        xml.writeAttribute(name, QStringLiteral("1"));
}

// HexRgb gives "#rrggbb" and drops any alpha.
QString colourText(const QColor &colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb) : QStringLiteral("none");
}

} // namespace vtl::report
