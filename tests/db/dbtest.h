#pragma once
#include "common/db/connection.h"
#include "tests/support/testdatabase.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace dbtest {

using vtl::db::Connection;
using vtl::db::Params;

/// The schema database this test program shares; every test makes its own items and
/// counterparties, so tests do not see each other's stock.
vtl::test::TestDatabase &schemaDatabase();

struct ScriptRun
{
    int exitCode;
    QString output;
};

/// A script of scripts/ as a real process, pointed at a database by its environment (and
/// `more` variables); the script must find the password itself, not in an inherited MYSQL_PWD.
ScriptRun runScript(const QString &script, const vtl::db::ConnectionSettings &settings, const QStringList &arguments,
                    const QList<QPair<QString, QString>> &more = {});

/// The sales or the proforma family: the same routines and tables under two prefixes.
struct Family
{
    const char *name;
    QString sales;      ///< line routine: vtl_sales, vtl_prof
    QString fix;        ///< correction routine: vtl_salesfix, vtl_prof_cor
    QString mast;       ///< header table
    QString det;        ///< line table
    int docType;        ///< a document type of the family
    int fixType;        ///< its correction type, in the same series
    int otherSeriesType; ///< a type of another series, for numbering cases
    bool takesStock;     ///< sales lines take stock from their batch, proforma lines do not
};
const Family &salesFamily();
const Family &proformaFamily();
inline void PrintTo(const Family &family, std::ostream *out) { *out << family.name; }

/// Lists what breaks the bookkeeping: header totals against their lines, paid against the
/// payments, a batch's remaining stock against what its receipt, corrections and sales
/// lines say, discount and VAT amounts of sales lines, the taken numbers against the
/// headers. Empty when all agree.
QStringList inconsistencies(Connection &connection);

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Connection &db();
    QVariant value(const QString &sql, const Params &params = {});
    /// A value in its exact text form ("12.300", "2024-01-10"), "" for NULL.
    QString text(const QString &sql, const Params &params = {});
    double number(const QString &sql, const Params &params = {});
    qlonglong whole(const QString &sql, const Params &params = {});

    int newItem(bool service = false, double price = 0);
    int newCounterparty(double discount = 0);
    /// A new receipt of one line (batch) of `quantity`; returns the batch's pkey.
    qlonglong newBatch(int item, double quantity, double price = 10);
    /// Sets "sell_more_than_available"; TearDown puts "0" back.
    void setOversell(const QString &param);
    /// vtl_sales or vtl_prof; returns @result.
    qlonglong sell(const QString &routine, int item, double quantity, int type, int counterparty,
                   qlonglong proposed, double price = 10, double discount = 0, double vat = 20);

    /// The user whose id the routines store as creator (@user).
    int clerk = 0;
};

} // namespace dbtest

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
