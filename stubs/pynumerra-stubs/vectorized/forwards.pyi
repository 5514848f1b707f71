"""
Forward contract pricing functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['forward_price_cont_yield', 'forward_price_no_div', 'forward_price_with_div']
@typing.overload
def forward_price_cont_yield(S: float, r: float, q: float, tau: float, **kwargs) -> numpy.float64:
    """
    Calculate forward price for an asset with continuous dividend yield
    """
@typing.overload
def forward_price_cont_yield(S: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, q: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate forward price for an asset with continuous dividend yield
    """
@typing.overload
def forward_price_no_div(S: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Calculate forward price for an asset with no dividends
    """
@typing.overload
def forward_price_no_div(S: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate forward price for an asset with no dividends
    """
@typing.overload
def forward_price_with_div(S: float, D: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Calculate forward price for an asset with known discrete dividend
    """
@typing.overload
def forward_price_with_div(S: numpy.typing.ArrayLike, D: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate forward price for an asset with known discrete dividend
    """
