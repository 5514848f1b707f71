#include "nr/depreciation.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nr::depreciation {
namespace {

// Throws std::invalid_argument(message) where an argument is rejected (a NaN never is).
void reject_if(bool rejected, const char* message) {
    if (rejected) {
        throw std::invalid_argument(message);
    }
}

}  // namespace

double straight_line(double cost, double salvage, double life) {
    reject_if(life == 0.0, "life must not be zero");
    return (cost - salvage) / life;
}

double sum_of_years_digits(double cost, double salvage, double life, double per) {
    reject_if(life <= 0.0, "life must be positive");
    reject_if(per < 1.0 || per > life, "per must be between 1 and life");
    return ((cost - salvage) * (life - per + 1.0) * 2.0) / (life * (life + 1.0));
}

double declining_balance(double cost, double salvage, double life, double period, int month) {
    reject_if(cost <= 0.0, "cost must be positive");
    reject_if(salvage < 0.0, "salvage must not be negative");
    reject_if(life <= 0.0, "life must be positive");
    reject_if(month < 1 || month > 12, "month must be between 1 and 12");
    const double last = month < 12 ? life + 1.0 : life;
    reject_if(period < 1.0 || period > last, "period must be between 1 and life");
    const double d = std::round(1000.0 * (1.0 - std::pow(salvage / cost, 1.0 / life))) / 1000.0;
    const double first = ((cost * d) * month) / 12.0;
    if (period < 2.0) {
        return first;
    }
    if (period <= life) {
        return ((cost - first) * std::pow(1.0 - d, period - 2.0)) * d;
    }
    return ((((cost - first) * std::pow(1.0 - d, life - 1.0)) * d) * (12 - month)) / 12.0;
}

double double_declining_balance(double cost, double salvage, double life, double period,
                                double factor) {
    reject_if(cost < 0.0, "cost must not be negative");
    reject_if(salvage < 0.0, "salvage must not be negative");
    reject_if(life <= 0.0, "life must be positive");
    reject_if(factor <= 0.0, "factor must be positive");
    reject_if(period < 1.0 || period > life, "period must be between 1 and life");
    const double r = std::min(factor / life, 1.0);
    const double before = cost * std::pow(1.0 - r, period - 1.0);
    const double after = cost * std::pow(1.0 - r, period);
    return std::max(before - std::max(after, salvage), 0.0);
}

}  // namespace nr::depreciation
