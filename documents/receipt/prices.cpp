/*
 * Converts between the purchase price, the discount and overcharge percentages and the prices they
 * give, rounding each result with vtl::roundto.
 */
#include "documents/receipt/prices.h"

#include "common/formats.h"

namespace receipt {

double discountedPrice(double purchasePrice, double discountPercent)
{
    // E.g. 200 at 15% gives 200 - 30 = 170.
    return vtl::roundto(purchasePrice - purchasePrice * discountPercent / 100);
}

double discountPercent(double purchasePrice, double discountedPrice)
{
    // E.g. 200 discounted to 170 gives (1 - 0.85) * 100 = 15.
    return purchasePrice > 0 ? vtl::roundto((1 - discountedPrice / purchasePrice) * 100) : 0;
}

double salesPrice(double purchasePrice, double overchargePercent)
{
    // E.g. 170 with a 20% overcharge gives 170 * 1.2 = 204.
    return vtl::roundto(purchasePrice * (overchargePercent / 100 + 1));
}

double overchargePercent(double purchasePrice, double salesPrice)
{
    return purchasePrice != 0 ? vtl::roundto((salesPrice / purchasePrice - 1) * 100) : 0;
}

} // namespace receipt
