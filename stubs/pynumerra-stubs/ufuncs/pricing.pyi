"""
Option prices, greeks and implied volatility: Black-Scholes-Merton, Black-76 and binomial trees
"""
from __future__ import annotations
import numpy
__all__: tuple = ('bsm_price', 'bsm_delta', 'bsm_gamma', 'bsm_vega', 'bsm_theta', 'bsm_rho', 'bsm_implied_volatility', 'black76_price', 'black76_implied_volatility', 'binomial_price')
binomial_price: numpy.ufunc
black76_implied_volatility: numpy.ufunc
black76_price: numpy.ufunc
bsm_delta: numpy.ufunc
bsm_gamma: numpy.ufunc
bsm_implied_volatility: numpy.ufunc
bsm_price: numpy.ufunc
bsm_rho: numpy.ufunc
bsm_theta: numpy.ufunc
bsm_vega: numpy.ufunc
