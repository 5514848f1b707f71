"""
Equity analysis functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['cost_of_equity', 'ddm_gordon_growth', 'ddm_single_period', 'market_cap', 'ownership_fraction', 'profit_simple', 'profit_with_costs', 'return_simple']
def cost_of_equity(D1: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], S1: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], S0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate cost of equity using dividend growth model
    """
def ddm_gordon_growth(D1: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], g: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Gordon growth model for dividend discount valuation
    """
def ddm_single_period(D1: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], S1: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Single-period dividend discount model
    """
def market_cap(shares_outstanding: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], price: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate the market capitalization of a company
    """
def ownership_fraction(shares_owned: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], shares_outstanding: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate the ownership fraction for a given number of shares
    """
def profit_simple(S0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], ST: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate simple profit from holding a stock position
    """
def profit_with_costs(S0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], ST: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], D_tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], C0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate profit from holding a stock position with transaction costs and dividends
    """
def return_simple(Pt: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Pt_prev: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    How much did this stock gain/lose relative to its previous price?
    """
