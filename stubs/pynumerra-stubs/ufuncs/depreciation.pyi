"""
Depreciation of assets
"""
from __future__ import annotations
import numpy
__all__: tuple = ('straight_line', 'sum_of_years_digits', 'declining_balance', 'double_declining_balance', 'variable_declining_balance', 'amortization_linear', 'amortization_degressive')
amortization_degressive: numpy.ufunc
amortization_linear: numpy.ufunc
declining_balance: numpy.ufunc
double_declining_balance: numpy.ufunc
straight_line: numpy.ufunc
sum_of_years_digits: numpy.ufunc
variable_declining_balance: numpy.ufunc
