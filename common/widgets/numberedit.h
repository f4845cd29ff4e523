#pragma once
#include "common/widgets/edit.h"

namespace vtl::widgets {

/// A numeric entry field: it holds text, and its value is that text read by the
/// suite's rule (trimmed, "." as decimal separator, anything else counts as 0).
class NumberEdit : public Edit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    double value() const;
    /// Writes the number's shortest decimal text ("12.5", "3").
    void setValue(double value);
};

} // namespace vtl::widgets
