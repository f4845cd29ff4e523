#pragma once
#include "tests/documents/documentfixture.h"

namespace documents::test {

/// Tests of line entry: the shared database also holds the counterparties and items
/// the look-ups and the receipts are typed with.
class LinesTest : public DocumentTest
{
public:
    static void SetUpTestSuite();
};

} // namespace documents::test
