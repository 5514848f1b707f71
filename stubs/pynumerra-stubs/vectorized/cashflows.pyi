"""
Time value of money and cash-flow analysis functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['fv', 'ipmt', 'nper', 'pmt', 'ppmt', 'pv', 'rate']
def fv(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pmt: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], when: typing.Any = 0) -> typing.Any:
    """
    Future value of a present value and a series of equal payments
    """
def ipmt(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], per: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Interest part of payment number per of an annuity
    """
def nper(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pmt: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Number of periods of payments that turn a present value into a future value
    """
def pmt(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Payment per period that turns a present value into a future value
    """
def ppmt(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], per: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Principal part of payment number per of an annuity
    """
def pv(rate: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pmt: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Present value of a series of equal payments and a future value
    """
def rate(nper: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pmt: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], pv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], fv: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, when: typing.Any = 0) -> typing.Any:
    """
    Rate per period of an annuity, the root closest to zero
    """
