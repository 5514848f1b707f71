"""
Bonds as the spreadsheets value them: day counts, coupon dates, accrued interest, price, yield, duration and convexity
"""
from __future__ import annotations
import datetime
import numpy
import typing
__all__: list[str] = ['accrued_interest', 'accrued_interest_at_maturity', 'convexity', 'coupon_count', 'coupon_days', 'coupon_days_after_settlement', 'coupon_days_before_settlement', 'macaulay_duration', 'modified_duration', 'next_coupon_date', 'previous_coupon_date', 'price', 'year_fraction', 'yield_to_maturity']
def accrued_interest(issue: datetime.date | numpy.datetime64, first_interest: datetime.date | numpy.datetime64, settlement: datetime.date | numpy.datetime64, rate: typing.SupportsFloat | typing.SupportsIndex, par: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0, calc_method: bool = True) -> float:
    """
    Interest accrued on a bond with periodic coupons
    """
def accrued_interest_at_maturity(issue: datetime.date | numpy.datetime64, settlement: datetime.date | numpy.datetime64, rate: typing.SupportsFloat | typing.SupportsIndex, par: typing.SupportsFloat | typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Interest accrued on a security that pays it at maturity
    """
def convexity(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, coupon: typing.SupportsFloat | typing.SupportsIndex, yld: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Convexity of a bond's dirty price with respect to its annual yield
    """
def coupon_count(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> int:
    """
    Coupons payable from settlement to maturity
    """
def coupon_days(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Days in the coupon period that holds settlement
    """
def coupon_days_after_settlement(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Days from settlement to the next coupon date
    """
def coupon_days_before_settlement(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Days from the start of the coupon period to settlement
    """
def macaulay_duration(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, coupon: typing.SupportsFloat | typing.SupportsIndex, yld: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Macaulay duration in years of a bond with periodic coupons
    """
def modified_duration(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, coupon: typing.SupportsFloat | typing.SupportsIndex, yld: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Modified duration in years of a bond with periodic coupons
    """
def next_coupon_date(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> datetime.date:
    """
    Coupon date after settlement
    """
def previous_coupon_date(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> datetime.date:
    """
    Coupon date on or before settlement
    """
def price(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, rate: typing.SupportsFloat | typing.SupportsIndex, yld: typing.SupportsFloat | typing.SupportsIndex, redemption: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Price per 100 of face value of a bond with periodic coupons
    """
def year_fraction(start: datetime.date | numpy.datetime64, end: datetime.date | numpy.datetime64, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Years between two dates by a day-count basis
    """
def yield_to_maturity(settlement: datetime.date | numpy.datetime64, maturity: datetime.date | numpy.datetime64, rate: typing.SupportsFloat | typing.SupportsIndex, pr: typing.SupportsFloat | typing.SupportsIndex, redemption: typing.SupportsFloat | typing.SupportsIndex, frequency: typing.SupportsIndex, basis: typing.Literal[0, 1, 2, 3, 4, 5, '30/360', 'actual/actual', 'actual/360', 'actual/365', '30e/360', 'actual/actual isda'] = 0) -> float:
    """
    Annual yield at which the bond's price equals pr
    """
