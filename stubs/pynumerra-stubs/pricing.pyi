"""
Option prices, greeks and implied volatility: Black-Scholes-Merton, Black-76 and binomial trees
"""
from __future__ import annotations
import typing
__all__: list[str] = ['binomial_price', 'black76_implied_volatility', 'black76_price', 'bsm_delta', 'bsm_gamma', 'bsm_implied_volatility', 'bsm_price', 'bsm_rho', 'bsm_theta', 'bsm_vega']
def binomial_price(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, steps: typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True, american: bool = False) -> float:
    """
    Cox-Ross-Rubinstein binomial tree price, European or American
    """
def black76_implied_volatility(price: typing.SupportsFloat | typing.SupportsIndex, F: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, call: bool = True) -> float:
    """
    Volatility at which the Black-76 price equals price
    """
def black76_price(F: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, call: bool = True) -> float:
    """
    Black-76 price of a European option on a forward
    """
def bsm_delta(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True) -> float:
    """
    Black-Scholes-Merton delta, with respect to S
    """
def bsm_gamma(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0) -> float:
    """
    Black-Scholes-Merton gamma, with respect to S
    """
def bsm_implied_volatility(price: typing.SupportsFloat | typing.SupportsIndex, S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True) -> float:
    """
    Volatility at which the Black-Scholes-Merton price equals price
    """
def bsm_price(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True) -> float:
    """
    Black-Scholes-Merton price of a European option
    """
def bsm_rho(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True) -> float:
    """
    Black-Scholes-Merton rho, per unit of r
    """
def bsm_theta(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0, call: bool = True) -> float:
    """
    Black-Scholes-Merton theta, per year of calendar time
    """
def bsm_vega(S: typing.SupportsFloat | typing.SupportsIndex, K: typing.SupportsFloat | typing.SupportsIndex, r: typing.SupportsFloat | typing.SupportsIndex, tau: typing.SupportsFloat | typing.SupportsIndex, sigma: typing.SupportsFloat | typing.SupportsIndex, q: typing.SupportsFloat | typing.SupportsIndex = 0.0) -> float:
    """
    Black-Scholes-Merton vega, per unit of sigma
    """
