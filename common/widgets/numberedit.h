#pragma once
#include "common/widgets/edit.h"

namespace vtl::widgets {

/// A numeric entry field: it holds text, and its value is that text read by the
/// suite's rule (trimmed, "." as decimal separator; empty counts as 0). A text that is
/// no number is refused when its editing ends: an error box names the field
/// (fieldCaption), the text stays for the user to put right and editingDone() does not fire.
class NumberEdit : public Edit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    double value() const;
    /// Writes the number's shortest decimal text ("12.5", "3").
    void setValue(double value);

    std::optional<QString> refusal() const override;
};

} // namespace vtl::widgets
