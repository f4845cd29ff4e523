#pragma once
#include "printing/engine/reporttemplate.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace vtl::report {

/// Reads XML made of the engine's objects (<text>, <line>, <rect>, <image>): the value
/// checks, the kept unknown parts and the objects themselves. The template text and the
/// prepared report file are read by subclasses that know their own outer elements.
/// Every failure throws TemplateError with the line and column.
class ObjectXmlReader
{
protected:
    /// `document` names what is read in messages ("template", "prepared report").
    ObjectXmlReader(const QString &text, const QString &document);

    using Handler = std::function<void(const QString &)>;
    using Handlers = QList<QPair<QString, Handler>>;

    [[noreturn]] void fail(const QString &problem) const;
    /// Fails when the XML itself is broken.
    void check() const;
    /// Fails with "the text ends before the ... does".
    [[noreturn]] void failTruncated() const;

    double number(const QString &value, const QString &attribute) const;
    /// A number that must not be negative.
    double size(const QString &value, const QString &attribute) const;
    bool boolean(const QString &value, const QString &attribute) const;
    QColor colour(const QString &value, const QString &attribute) const;
    Frame frame(const QString &value) const;
    HAlign halign(const QString &value) const;
    VAlign valign(const QString &value) const;

    /// Runs the handler of each known attribute and keeps the others.
    void readAttributes(Unknown &unknown, const Handlers &handlers);
    /// Reads the content of the current element up to its end: `child` takes the elements
    /// it knows (and reads them to their end), the others are kept; text goes to `text`.
    void readChildren(Unknown &unknown, const std::function<bool(QStringView)> &child, QString *text = nullptr);
    XmlElement readUnknown();
    /// Fails when `count` items of a kind are more than `limit` ("pages", "bands").
    void limitCount(qsizetype count, qsizetype limit, const QString &what) const;
    /// Fails when the paper's width or height is beyond the largest paper read.
    void limitPaper(double width, double height) const;
    /// The object kind an element name stands for; false for another element.
    static bool objectKind(QStringView name, ReportObject::Kind &kind);
    /// Reads the current element as an object of `o.kind`; `extra` handles attributes of
    /// the caller's own. Text content becomes the text, base64 content the picture.
    void readObject(ReportObject &o, const Handlers &extra = {});

    QXmlStreamReader xml;
    QString m_document;

private:
    /// Counts an element met and the level it opens; fails past the limits.
    class Level
    {
    public:
        explicit Level(ObjectXmlReader &reader);
        ~Level() { --m_reader.m_depth; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        ObjectXmlReader &m_reader;
    };

    int m_depth = 0;
    qsizetype m_elements = 0;
};

/// Writes the engine's objects as ObjectXmlReader reads them.
class ObjectXmlWriter
{
protected:
    /// How coordinates are written: to the micrometre (templates people read and edit),
    /// or exactly, so that a number reads back as the same double.
    enum class Numbers { Millimetres, Exact };

    ObjectXmlWriter(QString *out, Numbers numbers);

    QString numberText(double value) const;
    void attributes(const Unknown &unknown);
    void children(const Unknown &unknown);
    void writeElement(const XmlElement &element);
    /// Writes an object: its attributes that differ from the defaults, then `extra`, then the
    /// kept unknown attributes, the text or picture and the kept unknown children.
    void writeObject(const ReportObject &o, const Attributes &extra = {});
    void flag(const QString &name, bool value);

    QXmlStreamWriter xml;
    Numbers m_numbers;
};

/// A colour as the XML writes it: "#rrggbb", or "none" for no colour.
QString colourText(const QColor &colour);

} // namespace vtl::report
