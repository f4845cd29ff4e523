#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "printing/engine/preparedreport.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace printing::test {

/// Tests of the report engine over real queries: a database of its own with a head
/// table of one row (t_head) and 200 numbered lines (t_lines: n, name, amount, qty, d).
class EngineTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static vtl::db::Connection &db();

    /// Prepares a template text over frDBDataSet1 (master) and frDBDataSet2 (detail):
    /// each an open query of the statement given, or a closed query for an empty one.
    static vtl::report::PreparedReport prepare(const QString &templateText, const QString &masterSql = {},
                                               const QString &detailSql = {});
};

/// The texts of a page in the order they were placed.
QStringList texts(const vtl::report::PreparedPage &page);
/// The first text of a page that starts with `prefix`, empty when there is none.
QString textStartingWith(const vtl::report::PreparedPage &page, const QString &prefix);

/// A template text: the page line, then the bands given.
QString reportText(const QString &bands, const QString &page = QStringLiteral(
                                             "<page size=\"A4\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/>"));

/// Expects two prepared reports to hold the same pages: every item of every page in the
/// same order, at the same place, with the same texts, look and pictures.
void expectSamePages(const vtl::report::PreparedReport &expected, const vtl::report::PreparedReport &actual);

/// A small PNG picture: `size` pixels of `colour`.
QByteArray pngPicture(QSize size, const QColor &colour);

/// The text of a PDF file through pdftotext, pages separated by form feeds, ligatures
/// of the PDF written as their letters.
QString pdfText(const QString &path);

} // namespace printing::test
