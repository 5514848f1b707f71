"""
Options pricing and analysis functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('payoff_call', 'payoff_put', 'payoff_asian_call', 'payoff_binomial_call', 'hedge_ratio_binomial', 'loan_binomial', 'price_binomial_one_period', 'price_risk_neutral_one_period', 'check_put_call_parity', 'profit_call')
check_put_call_parity: numpy.ufunc
hedge_ratio_binomial: numpy.ufunc
loan_binomial: numpy.ufunc
payoff_asian_call: numpy.ufunc
payoff_binomial_call: numpy.ufunc
payoff_call: numpy.ufunc
payoff_put: numpy.ufunc
price_binomial_one_period: numpy.ufunc
price_risk_neutral_one_period: numpy.ufunc
profit_call: numpy.ufunc
