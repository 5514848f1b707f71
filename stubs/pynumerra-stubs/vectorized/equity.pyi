"""
Equity analysis functions
"""
from __future__ import annotations
import collections.abc
import numpy
import numpy.typing
import typing
__all__: list[str] = ['cost_of_equity', 'ddm_gordon_growth', 'ddm_infinite', 'ddm_multi_period', 'ddm_single_period', 'index_cap_weighted', 'index_price_weighted', 'index_value_line_arith', 'index_value_line_geo', 'market_cap', 'ownership_fraction', 'profit_simple', 'profit_with_costs', 'return_simple']
@typing.overload
def cost_of_equity(D1: float, S1: float, S0: float, **kwargs) -> numpy.float64:
    """
    Calculate cost of equity using dividend growth model
    """
@typing.overload
def cost_of_equity(D1: numpy.typing.ArrayLike, S1: numpy.typing.ArrayLike, S0: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate cost of equity using dividend growth model
    """
@typing.overload
def ddm_gordon_growth(D1: float, r: float, g: float, **kwargs) -> numpy.float64:
    """
    Gordon growth model for dividend discount valuation
    """
@typing.overload
def ddm_gordon_growth(D1: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, g: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Gordon growth model for dividend discount valuation
    """
@typing.overload
def ddm_infinite(dividends: collections.abc.Sequence[float], r: float, **kwargs) -> numpy.float64:
    """
    Infinite-period dividend discount model (perpetuity)
    """
@typing.overload
def ddm_infinite(dividends: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Infinite-period dividend discount model (perpetuity)
    """
@typing.overload
def ddm_multi_period(dividends: collections.abc.Sequence[float], ST: float, r: float, **kwargs) -> numpy.float64:
    """
    Multi-period dividend discount model with terminal value
    """
@typing.overload
def ddm_multi_period(dividends: numpy.typing.ArrayLike, ST: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Multi-period dividend discount model with terminal value
    """
@typing.overload
def ddm_single_period(D1: float, S1: float, r: float, **kwargs) -> numpy.float64:
    """
    Single-period dividend discount model
    """
@typing.overload
def ddm_single_period(D1: numpy.typing.ArrayLike, S1: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Single-period dividend discount model
    """
@typing.overload
def index_cap_weighted(prev_index: float, caps_now: collections.abc.Sequence[float], caps_prev: collections.abc.Sequence[float], J: float = 0.0, **kwargs) -> numpy.float64:
    """
    Calculate capitalization-weighted index value
    """
@typing.overload
def index_cap_weighted(prev_index: numpy.typing.ArrayLike, caps_now: numpy.typing.ArrayLike, caps_prev: numpy.typing.ArrayLike, J: numpy.typing.ArrayLike = 0.0, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate capitalization-weighted index value
    """
@typing.overload
def index_price_weighted(prices: collections.abc.Sequence[float], D: float, **kwargs) -> numpy.float64:
    """
    Calculate price-weighted index value
    """
@typing.overload
def index_price_weighted(prices: numpy.typing.ArrayLike, D: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate price-weighted index value
    """
@typing.overload
def index_value_line_arith(prev_index: float, prices_now: collections.abc.Sequence[float], prices_prev: collections.abc.Sequence[float], **kwargs) -> numpy.float64:
    """
    Calculate Value Line arithmetic index
    """
@typing.overload
def index_value_line_arith(prev_index: numpy.typing.ArrayLike, prices_now: numpy.typing.ArrayLike, prices_prev: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate Value Line arithmetic index
    """
@typing.overload
def index_value_line_geo(prev_index: float, prices_now: collections.abc.Sequence[float], prices_prev: collections.abc.Sequence[float], **kwargs) -> numpy.float64:
    """
    Calculate Value Line geometric index
    """
@typing.overload
def index_value_line_geo(prev_index: numpy.typing.ArrayLike, prices_now: numpy.typing.ArrayLike, prices_prev: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate Value Line geometric index
    """
@typing.overload
def market_cap(shares_outstanding: float, price: float, **kwargs) -> numpy.float64:
    """
    Calculate the market capitalization of a company
    """
@typing.overload
def market_cap(shares_outstanding: numpy.typing.ArrayLike, price: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate the market capitalization of a company
    """
@typing.overload
def ownership_fraction(shares_owned: float, shares_outstanding: float, **kwargs) -> numpy.float64:
    """
    Calculate the ownership fraction for a given number of shares
    """
@typing.overload
def ownership_fraction(shares_owned: numpy.typing.ArrayLike, shares_outstanding: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate the ownership fraction for a given number of shares
    """
@typing.overload
def profit_simple(S0: float, ST: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Calculate simple profit from holding a stock position
    """
@typing.overload
def profit_simple(S0: numpy.typing.ArrayLike, ST: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate simple profit from holding a stock position
    """
@typing.overload
def profit_with_costs(S0: float, ST: float, r: float, tau: float, D_tau: float, C0: float, **kwargs) -> numpy.float64:
    """
    Calculate profit from holding a stock position with transaction costs and dividends
    """
@typing.overload
def profit_with_costs(S0: numpy.typing.ArrayLike, ST: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, D_tau: numpy.typing.ArrayLike, C0: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate profit from holding a stock position with transaction costs and dividends
    """
@typing.overload
def return_simple(Pt: float, Pt_prev: float, **kwargs) -> numpy.float64:
    """
    How much did this stock gain/lose relative to its previous price?
    """
@typing.overload
def return_simple(Pt: numpy.typing.ArrayLike, Pt_prev: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    How much did this stock gain/lose relative to its previous price?
    """
