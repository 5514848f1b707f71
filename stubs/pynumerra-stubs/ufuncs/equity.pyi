"""
Equity analysis functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('market_cap', 'ownership_fraction', 'return_simple', 'index_price_weighted', 'index_cap_weighted', 'index_value_line_geo', 'index_value_line_arith', 'profit_simple', 'profit_with_costs', 'ddm_single_period', 'ddm_multi_period', 'ddm_infinite', 'cost_of_equity', 'ddm_gordon_growth')
cost_of_equity: numpy.ufunc
ddm_gordon_growth: numpy.ufunc
ddm_infinite: numpy.ufunc
ddm_multi_period: numpy.ufunc
ddm_single_period: numpy.ufunc
index_cap_weighted: numpy.ufunc
index_price_weighted: numpy.ufunc
index_value_line_arith: numpy.ufunc
index_value_line_geo: numpy.ufunc
market_cap: numpy.ufunc
ownership_fraction: numpy.ufunc
profit_simple: numpy.ufunc
profit_with_costs: numpy.ufunc
return_simple: numpy.ufunc
