#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace vtl::report {

/// Attributes of an element in the order they were read: name and value.
using Attributes = QList<QPair<QString, QString>>;

/// An element the engine does not know, kept as read so that saving a template
/// written by a newer designer loses nothing.
struct XmlElement
{
    QString name;
    Attributes attributes;
    /// Text content (only for elements without children).
    QString text;
    std::vector<XmlElement> children;
    bool operator==(const XmlElement &) const = default;
};

/// What the engine keeps of an element beyond its known attributes.
struct Unknown
{
    Attributes attributes;
    std::vector<XmlElement> children;
    bool operator==(const Unknown &) const = default;
};

enum class BandType {
    Title,        ///< once, at the top of the first page
    PageHeader,   ///< top of every page (on the first page below the title)
    MasterHeader, ///< before the rows of the master band
    Master,       ///< once per row of its dataset
    MasterFooter, ///< after the rows of the master band
    DetailHeader, ///< before the rows of the detail band (per master row)
    Detail,       ///< once per row of its dataset
    DetailFooter, ///< after the rows of the detail band (per master row)
    Summary,      ///< once, after the data
    PageFooter,   ///< bottom of every page
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// The sides of a frame: any of left, top, right, bottom.
struct Frame
{
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame &) const = default;
};

/// How a text object looks.
struct TextStyle
{
    QString font = QStringLiteral("DejaVu Sans");
    double size = 9;        ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;      ///< break into lines; the band grows to hold them
    Frame frame;
    double frameWidth = 0.2; ///< mm
    QColor color = Qt::black;
    QColor background;      ///< invalid: transparent
    bool operator==(const TextStyle &) const = default;
};

/// One object of a band. Coordinates are millimetres from the band's top left.
struct ReportObject
{
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    /// Text, rect, image: the box. Line: from (x, y) to (x2, y2).
    double x = 0, y = 0, w = 0, h = 0;
    double x2 = 0, y2 = 0;
    /// Text: the text with its [expressions].
    QString text;
    TextStyle style;
    /// Line and rect: pen width in mm and colour; rect: fill (invalid: none).
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    QColor fill;
    /// Image: PNG bytes stored in the template, or a dataset field holding a picture.
    QByteArray picture;
    QString pictureField;
    bool keepAspect = true;
    Unknown unknown;
    bool operator==(const ReportObject &) const = default;
};

struct Band
{
    BandType type = BandType::Title;
    double height = 10; ///< mm
    /// The dataset a master or detail band runs over (its headers and footers name it too).
    QString dataset;
    QList<ReportObject> objects;
    Unknown unknown;
    bool operator==(const Band &) const = default;
};

/// Paper and margins, in millimetres.
struct PageSetup
{
    QString size = QStringLiteral("A4"); ///< A3, A4, A5, B5, Letter, Legal or Custom
    bool landscape = false;
    double width = 210, height = 297; ///< of the paper as printed (orientation applied)
    double left = 10, top = 10, right = 10, bottom = 10;
    Unknown unknown;
    bool operator==(const PageSetup &) const = default;
};

/// A parsed report template: page, bands and their objects. A value type, so that a
/// designer can keep copies for undo.
struct ReportTemplate
{
    int version = 1;
    QString name;
    PageSetup page;
    QList<Band> bands;
    Unknown unknown;
    bool operator==(const ReportTemplate &) const = default;

    /// The first band of a type, null when there is none.
    const Band *band(BandType type) const;
};

/// The name of a band type in the template text ("pageheader").
QString bandTypeName(BandType type);
/// The band type of a name (any case); false when it names none.
bool bandTypeFromName(const QString &name, BandType &type);

/// Paper sizes by name in millimetres, portrait; false for an unknown name.
bool paperSize(const QString &name, double &width, double &height);

} // namespace vtl::report
