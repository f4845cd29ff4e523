#include "lists/expenses/journal.h"

namespace expenses {

namespace {

// The entries of the period are read first, along the date key and in its order, before
// their item and payment type are looked up: the rest of the journal is never read.
const char *const journalSql =
    "select straight_join vtl_expenses.dat, vtl_expenses.id, vtl_exp.name, vtl_type_pay.id as kod_tippay, "
    "vtl_type_pay.name as name_tippay, vtl_expenses.amount, vtl_expenses.remark, vtl_expenses.pkey "
    "from vtl_expenses,vtl_exp,vtl_type_pay where vtl_expenses.id=vtl_exp.id and "
    "vtl_expenses.type_pay=vtl_type_pay.id and vtl_expenses.dat>= :D1 and vtl_expenses.dat<= :D2 "
    "order by 1 desc , vtl_expenses.pkey desc";

} // namespace

QString journalStatement() { return QString::fromLatin1(journalSql); }

} // namespace expenses
