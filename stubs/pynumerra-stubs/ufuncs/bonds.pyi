"""
Bonds as the spreadsheets value them: day counts, coupon dates, accrued interest, price, yield, duration and convexity
"""
from __future__ import annotations
import numpy
__all__: tuple = ('year_fraction', 'previous_coupon_date', 'next_coupon_date', 'coupon_count', 'coupon_days', 'coupon_days_before_settlement', 'coupon_days_after_settlement', 'accrued_interest', 'accrued_interest_at_maturity', 'price', 'yield_to_maturity', 'macaulay_duration', 'modified_duration', 'convexity', 'discount_rate', 'interest_rate', 'price_discounted', 'yield_discounted', 'received_at_maturity', 'price_at_maturity', 'yield_at_maturity', 'tbill_price', 'tbill_yield', 'tbill_equivalent_yield', 'odd_first_price', 'odd_first_yield', 'odd_last_price', 'odd_last_yield', 'dollar_decimal', 'dollar_fraction')
accrued_interest: numpy.ufunc
accrued_interest_at_maturity: numpy.ufunc
convexity: numpy.ufunc
coupon_count: numpy.ufunc
coupon_days: numpy.ufunc
coupon_days_after_settlement: numpy.ufunc
coupon_days_before_settlement: numpy.ufunc
discount_rate: numpy.ufunc
dollar_decimal: numpy.ufunc
dollar_fraction: numpy.ufunc
interest_rate: numpy.ufunc
macaulay_duration: numpy.ufunc
modified_duration: numpy.ufunc
next_coupon_date: numpy.ufunc
odd_first_price: numpy.ufunc
odd_first_yield: numpy.ufunc
odd_last_price: numpy.ufunc
odd_last_yield: numpy.ufunc
previous_coupon_date: numpy.ufunc
price: numpy.ufunc
price_at_maturity: numpy.ufunc
price_discounted: numpy.ufunc
received_at_maturity: numpy.ufunc
tbill_equivalent_yield: numpy.ufunc
tbill_price: numpy.ufunc
tbill_yield: numpy.ufunc
year_fraction: numpy.ufunc
yield_at_maturity: numpy.ufunc
yield_discounted: numpy.ufunc
yield_to_maturity: numpy.ufunc
