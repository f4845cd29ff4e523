#pragma once
#include <QStringList>

namespace orders {

/// The statements that fill the worksheet, in the order the window sends them; the fill
/// takes :proizvod ("-1" and the selection text) and :dni.
QStringList fillStatements();

} // namespace orders
