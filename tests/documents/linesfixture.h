#pragma once
#include "tests/documents/documentfixture.h"
#include "tests/support/gui.h"

namespace documents::test {

/// Tests of line entry: the shared database also holds the counterparties and items
/// the look-ups and the receipts are typed with.
class LinesTest : public DocumentTest
{
public:
    static void SetUpTestSuite();

    /// Opens the module's window as `Window` and shows it.
    template<class Window>
    std::unique_ptr<Window> openShown(const Start &start, qint64 user, const QString &lang = QStringLiteral("en"))
    {
        std::unique_ptr<Window> window(static_cast<Window *>(open(start, user, lang).release()));
        vtl::test::showWindow(*window);
        return window;
    }
};

} // namespace documents::test
