#pragma once
#include <QMetaType>
#include <QVariant>
#include <QString>
#include <optional>

namespace vtl::db {

/// An exact decimal number as the server writes it ("-12.340"): DECIMAL
/// columns keep their digits through reading, editing and writing back, where
/// a double would turn 0.1 + 0.2 into 0.30000000000000004. Held in a QVariant
/// it converts to QString (the exact text), double, int and qlonglong, so
/// `value.toString()` and `value.toDouble()` work as for any number.
class Decimal
{
public:
    Decimal();
    explicit Decimal(qlonglong value);
    /// The decimal text of a double in its shortest exact form (12.5, 0.1).
    static Decimal fromDouble(double value);
    /// A plain decimal number: optional sign, digits, optional "." and digits.
    static std::optional<Decimal> fromString(QStringView text);
    /// For text the server produced; no check.
    static Decimal fromServerText(const char *text, qsizetype length);

    QString toString() const { return m_text; }
    double toDouble() const;
    /// The whole part, truncated toward zero; saturates outside the 64-bit range.
    qlonglong toLongLong() const;
    /// Digits after the decimal point as written.
    int scale() const;
    bool isZero() const;

    /// Numeric equality: 1.50 == 1.5, -0 == 0.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator!=(const Decimal &a, const Decimal &b) { return !(a == b); }

private:
    explicit Decimal(QString text);
    QString m_text;
};

} // namespace vtl::db

Q_DECLARE_METATYPE(vtl::db::Decimal)
