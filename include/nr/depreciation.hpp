// Depreciation of assets as the spreadsheets compute it (SLN, SYD, DB, DDB): `cost` is what
// the asset cost, `salvage` its value at the end of its `life` (a number of periods), and
// `period` or `per` the period asked for, counted from 1 in the units of life. Each formula
// is evaluated in the order written beside it.
//
// Rejected input throws std::invalid_argument with the message given beside each function.
// NaN in an argument goes through to the result.
#pragma once

namespace nr::depreciation {

// (cost - salvage) / life, the same in every period. Throws "life must not be zero".
double straight_line(double cost, double salvage, double life);

// ((cost - salvage) * (life - per + 1.0) * 2.0) / (life * (life + 1.0)): the sum-of-years'-
// digits share of period per. Throws "life must be positive" and "per must be between 1 and
// life".
double sum_of_years_digits(double cost, double salvage, double life, double per);

// Fixed-declining balance with a first year of `month` months: the rate
// d = round(1000 * (1 - pow(salvage / cost, 1 / life))) / 1000 (three decimals, as the
// spreadsheets round it), and with f = cost * d * month / 12.0 the first period's
// depreciation, the book value after period p <= life is (cost - f) * pow(1 - d, p - 1), so
//   period 1:              f = ((cost * d) * month) / 12.0
//   period p, 2 to life:   ((cost - f) * pow(1.0 - d, p - 2.0)) * d
//   period life + 1:       ((((cost - f) * pow(1.0 - d, life - 1.0)) * d) * (12 - month)) / 12.0
// (the last only where month < 12). Throws "cost must be positive", "salvage must not be
// negative", "life must be positive", "month must be between 1 and 12", and "period must be
// between 1 and life" (life + 1 where month < 12).
double declining_balance(double cost, double salvage, double life, double period, int month = 12);

// Double (or factor-times) declining balance: with r = min(factor / life, 1.0), the book value
// before period p is cost * pow(1.0 - r, p - 1.0) and after it cost * pow(1.0 - r, p), never
// below salvage:
//   max(cost * pow(1.0 - r, period - 1.0) - max(cost * pow(1.0 - r, period), salvage), 0.0)
// (the spreadsheets' min((cost - prior) * r, cost - salvage - prior) for whole periods, where
// prior is the depreciation of the periods before). Throws "cost must not be negative",
// "salvage must not be negative", "life must be positive", "factor must be positive" and
// "period must be between 1 and life".
double double_declining_balance(double cost, double salvage, double life, double period,
                                double factor = 2.0);

// Declining balance at factor / life (at most 1) from start_period to end_period (real times
// from 0, the start of the first period, to life), switching to straight line for the rest of
// the life in the first period where that gives more, unless no_switch: with
// T(t) the depreciation through time t, the result is T(end_period) - T(start_period), and
// T(t) adds, for periods i = 1, 2, ... with the book value b (cost at first) and
// r = min(factor / life, 1.0), the period's amount
//   declining = max(min(b * r, b - salvage), 0.0), line = (b - salvage) / (life - i + 1.0),
//   line where it is taken (line > declining, and from then on the same), declining otherwise,
// whole for each period up to floor(t) (b = b - amount after each) and times t - floor(t)
// for the one after. Its cost grows with end_period. Throws "cost must not be negative",
// "salvage must not be negative", "life must be positive", "factor must be positive",
// "start_period must not be negative", "end_period must not be before start_period" and
// "end_period must not exceed life".
double variable_declining_balance(double cost, double salvage, double life, double start_period,
                                  double end_period, double factor = 2.0, bool no_switch = false);

}  // namespace nr::depreciation
