"""
Forward contract pricing functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['forward_price_cont_yield', 'forward_price_no_div', 'forward_price_with_div']
def forward_price_cont_yield(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate forward price for an asset with continuous dividend yield
    """
def forward_price_no_div(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate forward price for an asset with no dividends
    """
def forward_price_with_div(S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], D: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate forward price for an asset with known discrete dividend
    """
