"""
Option prices, greeks and implied volatility: Black-Scholes-Merton, Black-76 and binomial trees
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['binomial_price', 'black76_implied_volatility', 'black76_price', 'bsm_delta', 'bsm_gamma', 'bsm_implied_volatility', 'bsm_price', 'bsm_rho', 'bsm_theta', 'bsm_vega']
def binomial_price(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], steps: typing.Any, q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True, american: typing.Any = False) -> typing.Any:
    """
    Cox-Ross-Rubinstein binomial tree price, European or American
    """
def black76_implied_volatility(price: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], F: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], call: typing.Any = True) -> typing.Any:
    """
    Volatility at which the Black-76 price equals price
    """
def black76_price(F: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], call: typing.Any = True) -> typing.Any:
    """
    Black-76 price of a European option on a forward
    """
def bsm_delta(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True) -> typing.Any:
    """
    Black-Scholes-Merton delta, with respect to S
    """
def bsm_gamma(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0) -> typing.Any:
    """
    Black-Scholes-Merton gamma, with respect to S
    """
def bsm_implied_volatility(price: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True) -> typing.Any:
    """
    Volatility at which the Black-Scholes-Merton price equals price
    """
def bsm_price(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True) -> typing.Any:
    """
    Black-Scholes-Merton price of a European option
    """
def bsm_rho(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True) -> typing.Any:
    """
    Black-Scholes-Merton rho, per unit of r
    """
def bsm_theta(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, call: typing.Any = True) -> typing.Any:
    """
    Black-Scholes-Merton theta, per year of calendar time
    """
def bsm_vega(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], sigma: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0) -> typing.Any:
    """
    Black-Scholes-Merton vega, per unit of sigma
    """
