/*
 * A line edit that works as a calculator. On Enter, a small recursive-descent parser evaluates the
 * text. The parser handles sums over products over factors, so * and / bind tighter than + and -,
 * and operators of equal rank go left to right. Any failure yields no value, which the field shows
 * in red until the user edits the text.
 */
#include "reports/reportdesk/calcedit.h"

#include "common/formats.h"

#include <cmath>

namespace reportdesk {
namespace {

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) {}

    std::optional<double> parse()
    {
        const std::optional<double> value = sum();
        skipBlanks();
        // The whole text must be consumed. For "2 3", the parse stops after 2 and the leftover "3"
        // makes it fail. A value that overflows to infinity is also rejected.
        if (!value || m_at != m_text.size() || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    std::optional<double> sum()
    {
        std::optional<double> value = product();
        while (value) {
            if (take(u'+')) {
                const auto right = product();
                // Once one side fails, the whole sum is nothing.
                value = right ? std::optional(*value + *right) : std::nullopt;
            } else if (take(u'-')) {
                const auto right = product();
                value = right ? std::optional(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> product()
    {
        std::optional<double> value = factor();
        while (value) {
            if (take(u'*')) {
                const auto right = factor();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else if (take(u'/')) {
                const auto right = factor();
                // A zero divisor yields nothing instead of infinity or NaN.
                value = right && *right != 0 ? std::optional(*value / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> factor()
    {
        // Recursion allows repeated signs: "--2" is 2.
        if (take(u'-')) {
            const auto value = factor();
            return value ? std::optional(-*value) : std::nullopt;
        }
        if (take(u'(')) {
            const auto value = sum();
            // An unclosed parenthesis fails the whole factor.
            return value && take(u')') ? value : std::nullopt;
        }
        skipBlanks();
        const qsizetype start = m_at;
        // Only digits and dots are gathered here. An empty run or one such as "1.2.3" fails the
        // conversion.
        while (m_at < m_text.size() && (m_text.at(m_at).isDigit() || m_text.at(m_at) == u'.'))
            ++m_at;
        bool ok = false;
        const double value = m_text.mid(start, m_at - start).toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }

    const QString m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<double> calculate(const QString &expression)
{
    return Parser(expression).parse();
}

CalcEdit::CalcEdit(QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent)
{
    connect(this, &QLineEdit::returnPressed, this, &CalcEdit::calculateText);
    // textEdited fires only for user edits, so the red colour survives the program's own setText.
    connect(this, &QLineEdit::textEdited, this, [this] { setStyleSheet({}); });
}

void CalcEdit::calculateText()
{
    const std::optional<double> value = calculate(text());
    if (!value) {
        setStyleSheet(QStringLiteral("color: red"));
        return;
    }
    setStyleSheet({});
    // The result replaces the expression in the display format of vtl::numberText.
    setText(vtl::numberText(*value));
}

} // namespace reportdesk
