#pragma once
#include <QLineEdit>
#include <QString>

#include <optional>

namespace reportdesk {

/// The value of an arithmetic expression of decimal numbers ("." as decimal point),
/// + - * /, unary minus and parentheses; nothing when the text is no such expression
/// or divides by zero.
std::optional<double> calculate(const QString &expression);

/// A calculator field for the user: Enter replaces an arithmetic expression by its value;
/// a text that is no expression stays and is shown in red until it is changed.
class CalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CalcEdit(QWidget *parent = nullptr);

private:
    void calculateText();
};

} // namespace reportdesk
