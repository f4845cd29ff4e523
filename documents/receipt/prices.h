#pragma once

/// The price calculators of a new receipt line. Every result is rounded to two decimals
/// by vtl::roundto (halves to even).
namespace receipt {

/// The purchase price after the discount %.
double discountedPrice(double purchasePrice, double discountPercent);
/// The discount % that gives the discounted price; 0 unless the purchase price is above 0.
double discountPercent(double purchasePrice, double discountedPrice);
/// The sales price the overcharge % gives on the purchase price.
double salesPrice(double purchasePrice, double overchargePercent);
/// The overcharge % of the sales price over the purchase price; 0 when the purchase price
/// is 0 (a negative purchase price still gives one).
double overchargePercent(double purchasePrice, double salesPrice);

} // namespace receipt
