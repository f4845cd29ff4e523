#pragma once
#include "lists/listdesk/tmainform.h"
#include "tests/lists/listsfixture.h"

#include <memory>

namespace lists::test {

/// A list definition of the tests' own, inserted into vtl_listdesk.
struct Definition
{
    int id = 0;
    QString sqlquery;
    QString insquery;
    QString updquery;
    QString delquery;
    QString orderby = QStringLiteral("1");
    QString orderasc = QStringLiteral("asc");
    QString captEn;
    QString siz;
    QString readonly;
    QString vis;
    QString search;
    QString nameEn = QStringLiteral("Fixture list");
    QString nameBg = QStringLiteral("Списък");
    QString captBg = {};
    int activated = 1;
};

/// Tests of listdesk's window on the demo database, with a fixture table of its own:
/// t_fix (id auto-increment, name, note that may be NULL, code), listed by definition 100,
/// and t_grp (id, name) whose name list 101 picks for t_fix.code.
class ListdeskTest : public ListsTest
{
public:
    static void SetUpTestSuite();
    void SetUp() override;

    /// Replaces the definition of that id.
    static void addDefinition(const Definition &definition);
    /// The fixture list: id, name, note, code; code read-only and hidden.
    static Definition fixtureList();
    /// The look-up list: id, name, the group's name picked from t_grp (id, name), code.
    static Definition lookUpList();

    /// Creates listdesk's window for list `listId` as the main program starts it, the
    /// program's catalogue of `lang` installed first. Not shown.
    std::unique_ptr<listdesk::TMainForm> open(qint64 listId, const QString &lang = QStringLiteral("en"));
    /// The same with the text after " -i " as it stands.
    std::unique_ptr<listdesk::TMainForm> openWithItem(const QString &item, const QString &lang = QStringLiteral("en"));
    /// Opens and shows the window.
    std::unique_ptr<listdesk::TMainForm> show(qint64 listId, const QString &lang = QStringLiteral("en"));

    /// Stores the definition, opens and shows its window and unlocks it.
    std::unique_ptr<listdesk::TMainForm> showUnlocked(const Definition &definition,
                                                      const QString &lang = QStringLiteral("en"));

    /// Clicks the lock button.
    static void clickLock(listdesk::TMainForm &window);
    /// Clicks a button of the tool bar.
    static void clickTool(listdesk::TMainForm &window, QAction *button);
    /// Types into the filter edit of result column `position` (its tab made current).
    static void typeFilter(listdesk::TMainForm &window, int position, const QString &text);
    /// The texts of a result column down the list, as the grid shows them.
    static Texts columnTexts(listdesk::TMainForm &window, int position);
    /// Clicks the cell, types the text and presses Enter.
    static void editCell(listdesk::TMainForm &window, int row, int position, const QString &text);
};

} // namespace lists::test
