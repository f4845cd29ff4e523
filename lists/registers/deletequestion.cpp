/*
 * Shows the delete question in one of two languages and turns the reply into a plain yes-or-no
 * result.
 */
#include "lists/registers/deletequestion.h"

#include "common/seams/messageboxes.h"

namespace registers {

bool confirmDelete(bool inBulgarian, QWidget *parent)
{
    const bool english = !inBulgarian;
    // Any reply other than Yes returns false.
    return vtl::confirm(english ? QStringLiteral("Delete") : QStringLiteral("Изтриване"),
                        english ? QStringLiteral("Are you sure you want to delete this item?")
                                : QStringLiteral("Наистина ли искате да изтриете този ред?"),
                        parent)
        == vtl::Answer::Yes;
}

} // namespace registers
