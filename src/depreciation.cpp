#include "nr/depreciation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "checks.hpp"

namespace nr::depreciation {
namespace {

// The declining balance of variable_declining_balance, with its period amounts in closed
// form: the book value after j whole periods of declining balance is cost * q^j, q = 1 - r.
struct DecliningBalance {
    double cost;
    double salvage;
    double life;
    double r;
    double q;

    double book(double periods) const {
        return cost * std::pow(q, periods);
    }
    double declining(double i) const {
        const double b = book(i - 1.0);
        return std::max(std::min(b * r, b - salvage), 0.0);
    }
    double line(double i) const {
        return (book(i - 1.0) - salvage) / (life - i + 1.0);
    }
    bool switches(double i) const {
        const double b = book(i - 1.0);
        return (b - salvage) / (life - i + 1.0) > std::max(std::min(b * r, b - salvage), 0.0);
    }

    // The first period, up to `last`, where straight line gives more (none: infinity). As a
    // function of i, (salvage / cost) q^-(i - 1) - (1 - r (life - i + 1)) is convex and is
    // below zero exactly where the switch pays, so the periods that switch are one run: its
    // start lies at or before the function's lowest point, where the test goes from false to
    // true once, and is found by bisection.
    double first_switch(double last) const {
        if (!(last >= 1.0)) {
            return std::numeric_limits<double>::infinity();
        }
        double lowest = last;
        if (r >= 1.0) {
            lowest = 1.0;  // the whole book goes in the first period
        } else if (salvage > 0.0) {
            const double decay = -std::log(q);
            lowest = 1.0 + std::log((r * cost) / (salvage * decay)) / decay;
        }
        lowest = std::min(std::max(std::floor(lowest), 1.0), last);
        double hi = lowest;
        if (!switches(hi)) {
            hi = std::min(lowest + 1.0, last);
            if (!switches(hi)) {
                return std::numeric_limits<double>::infinity();
            }
        }
        double lo = 0.0;  // switches(lo) is false; lo = 0 stands for none before period 1
        while (hi - lo > 1.0) {
            const double mid = std::floor(lo + (hi - lo) / 2.0);
            (switches(mid) ? hi : lo) = mid;
        }
        return hi;
    }

    // The depreciation through time t, k the first period of straight line (infinity for
    // none; one beyond t's periods counts as none).
    double through(double t, double k) const {
        const double whole = std::floor(t);
        const double part = t - whole;
        if (whole + 1.0 < k || (whole < k && part == 0.0)) {
            const double taken = std::max(cost - std::max(book(whole), salvage), 0.0);
            return part > 0.0 ? taken + part * declining(whole + 1.0) : taken;
        }
        const double before = cost - book(k - 1.0);
        const double each = line(k);
        if (whole < k) {  // the switch falls in the part period
            return before + part * each;
        }
        return (before + (whole - k + 1.0) * each) + part * each;
    }
};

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

double variable_declining_balance(double cost, double salvage, double life, double start_period,
                                  double end_period, double factor, bool no_switch) {
    reject_if(cost < 0.0, "cost must not be negative");
    reject_if(salvage < 0.0, "salvage must not be negative");
    reject_if(life <= 0.0, "life must be positive");
    reject_if(factor <= 0.0, "factor must be positive");
    reject_if(start_period < 0.0, "start_period must not be negative");
    reject_if(end_period < start_period, "end_period must not be before start_period");
    reject_if(end_period > life, "end_period must not exceed life");
    const double r = std::min(factor / life, 1.0);
    const DecliningBalance balance{cost, salvage, life, r, 1.0 - r};
    // One search for both ends: the first switch up to end_period's last period.
    const double k = no_switch ? std::numeric_limits<double>::infinity()
                               : balance.first_switch(std::ceil(end_period));
    return balance.through(end_period, k) - balance.through(start_period, k);
}

}  // namespace nr::depreciation
